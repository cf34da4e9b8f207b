#pragma once
// A progress bar of the system's common controls (msctls_progress32): how
// much of a task is done, from 0 to Max.

#include "ui/SystemControl.h"

namespace foliant::ui {

class TProgressBar : public TSystemControl {
 public:
  explicit TProgressBar(TComponent* AOwner);

  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);

 protected:
  void HandleCreated() override;

 private:
  int FMax = 100;
  int FPosition = 0;
};

}  // namespace foliant::ui
