#pragma once
// Runs a function when the scope ends, however it ends; and the common case
// of it, a value put back as it was.

#include <utility>

namespace foliant {

template <class Action>
class TScopeGuard {
 public:
  explicit TScopeGuard(Action A) : FAction(std::move(A)) {}
  ~TScopeGuard() { FAction(); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

 private:
  Action FAction;
};

// Sets Variable to Value for the scope and restores the old value after it.
template <class T>
class TRestoreOnExit {
 public:
  TRestoreOnExit(T& Variable, T Value) : FVariable(Variable), FSaved(std::exchange(Variable, std::move(Value))) {}
  ~TRestoreOnExit() { FVariable = std::move(FSaved); }
  TRestoreOnExit(const TRestoreOnExit&) = delete;
  TRestoreOnExit& operator=(const TRestoreOnExit&) = delete;

 private:
  T& FVariable;
  T FSaved;
};

}  // namespace foliant
