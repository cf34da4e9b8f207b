#pragma once
// The application object: title, main form, the message loop and the
// standard handling of exceptions that reach the loop.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

#include "ui/Component.h"

namespace foliant::ui {

class TForm;

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  TApplication();

  // The text shown for the application; the executable's name by default.
  std::string Title;

  TForm* MainForm() const { return FMainForm; }
  void ClearMainForm() { FMainForm = nullptr; }

  // The first form made this way becomes the main form; closing it ends Run.
  template <class T>
  T* CreateForm() {
    T* form = new T(this);
    if (!FMainForm) FMainForm = form;
    form->AfterConstruction();
    return form;
  }

  // Shows the main form (unless ShowMainForm was cleared) and dispatches
  // messages until Terminate.
  void Run();
  bool ShowMainForm = true;
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Dispatches the messages waiting now, then returns.
  void ProcessMessages();

  // OnException when assigned, otherwise ShowException; never raises.
  void HandleException(const std::exception& E);
  // A message box with the title and the exception's message.
  void ShowException(const std::exception& E);
  TExceptionEvent OnException;

 private:
  bool DispatchOne(const MSG& Msg);

  TForm* FMainForm = nullptr;
  bool FTerminated = false;
};

TApplication& Application();

// The text ShowException shows: the message with a closing full stop when
// it ends in a letter, digit or the like.
std::string ExceptionText(const std::exception& E);

}  // namespace foliant::ui
