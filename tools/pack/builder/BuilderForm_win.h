#pragma once
// The builder window: a book folder dropped on it or chosen, its settings
// edited, the check's findings shown, and the book made (on a thread of its
// own, with progress, cancellable), opened, or put on the web.

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/pack/builder/BackgroundTask.h"
#include "tools/pack/builder/BookForm.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Notice.h"
#include "ui/ProgressBar.h"
#include "ui/StaticText.h"

namespace foliant::pack::builder {

class TIconPreview;

// The window's class, by which tests and scripts find it.
inline constexpr const char* kBuilderWindowClass = "TFoliantBuilder";

class TBuilderForm : public ui::TForm {
 public:
  explicit TBuilderForm(TComponent* AOwner);
  ~TBuilderForm() override;

  // Where our players ship (beside the tool).
  void SetToolDir(const std::filesystem::path& Value) {
    FToolDir = Value;
    ShowIcon();
  }
  // Shows the folder's settings and the check's findings.
  void OpenFolder(const std::filesystem::path& Folder);
  // Stops the work under way, if any, and waits for it.
  void StopWork();

  // The windows of some fields and of the buttons, for tests that drive the
  // form as an author does and read what it shows.
  struct TWindows {
    HWND Folder, ChooseFolder, Caption, Icon, Findings, Status, Progress, Make, Cancel, Open, Web, Player;
  };
  TWindows Windows() const;
  // The icon preview's place in the client area.
  RECT IconPreviewBounds() const;

 protected:
  void WndProc(ui::TMessage& Message) override;

 private:
  // Each of these runs inside the window procedure: none lets an
  // exception out (the form's procedure reports what gets through).
  void MakeBook();
  void OpenBook();
  void PutOnWeb();
  void ChooseFolderClicked();
  void ChooseIconClicked();
  void FolderDropped(HDROP Drop);
  void WorkFinished();
  void ShowProgress(int Permille);

  // The fields as the form's model.
  TBookForm ReadFields() const;
  // Findings and problems, a line each, in the findings box.
  void ShowFindings(const std::vector<std::string>& Lines);
  void SetStatus(const std::string& Text);
  void UpdateButtons();
  // The icon file's, or where the field is empty the chosen player's.
  void ShowIcon();
  // Runs Work on the task's thread; Busy says what it does meanwhile.
  void StartWork(TBackgroundTask::TWork Work, const std::string& Busy);

  template <class T>
  T* Add(int Left, int Top, int Width, int Height);
  ui::TStaticText* Label(const std::string& Text, int Top);

  ui::TNoticeFont FFont;
  std::filesystem::path FToolDir;
  TBookForm FForm;          // the folder's settings as last read
  bool FHasFolder = false;
  std::filesystem::path FMadeBook;  // the book made last; empty before
  bool FMakingBook = false;         // the task makes a book (else a web edition)
  std::unique_ptr<TBackgroundTask> FTask;

  ui::TEdit* FFolder = nullptr;
  ui::TButton* FChooseFolder = nullptr;
  ui::TEdit* FCaption = nullptr;
  ui::TComboBox* FOpenMode = nullptr;
  ui::TEdit* FWidth = nullptr;
  ui::TEdit* FHeight = nullptr;
  ui::TComboBox* FPlayer = nullptr;
  TIconPreview* FIconPreview = nullptr;
  ui::TEdit* FIcon = nullptr;
  ui::TButton* FChooseIcon = nullptr;
  ui::TEdit* FVersion = nullptr;
  ui::TEdit* FCompany = nullptr;
  ui::TEdit* FCopyright = nullptr;
  ui::TEdit* FDescription = nullptr;
  ui::TEdit* FFindings = nullptr;
  ui::TStaticText* FStatus = nullptr;
  ui::TProgressBar* FProgress = nullptr;  // shown while a book is being made
  ui::TButton* FMake = nullptr;
  ui::TButton* FCancel = nullptr;
  ui::TButton* FOpen = nullptr;
  ui::TButton* FWeb = nullptr;
};

}  // namespace foliant::pack::builder
