/*
 * Runs the builder window: it lays out the fields, fills them from a folder and starts one
 * background task at a time, for a book or a web edition. The task's thread touches no control; it
 * posts WM_BUILD_PROGRESS and WM_WORK_FINISHED, which WndProc passes to ShowProgress and
 * WorkFinished. FForm holds the settings last loaded or built, the fields hold the author's edits,
 * and ReadFields joins the two. FTask decides what is allowed: while it exists and is not done,
 * another folder or job is turned away.
 */
#include "tools/pack/builder/BuilderForm_win.h"

#include <shellapi.h>

#include <sstream>
#include <type_traits>

#include "base/Utf8Path.h"
#include "tools/pack/PlayerChoice.h"
#include "tools/pack/builder/ChooseFile_win.h"
#include "tools/pack/builder/IconPreview_win.h"
#include "tools/pack/web/WebCommand.h"
#include "ui/Application.h"
#include "webserve/EmbeddedWebReader.h"

namespace foliant::pack::builder {

namespace fs = std::filesystem;

namespace {

// Posted by the task's thread: the permille done, and the work's end.
constexpr UINT WM_BUILD_PROGRESS = WM_APP + 1;
// These messages are posted, not sent, so the task's thread never waits for a window thread that
// may itself be waiting for the task to end.
constexpr UINT WM_WORK_FINISHED = WM_APP + 2;

// The layout, in pixels of the client area.
constexpr int kMargin = 12;
constexpr int kLabelWidth = 96;
constexpr int kField = kMargin + kLabelWidth + 8;  // where the fields begin
constexpr int kClientWidth = 600;
constexpr int kButtonWidth = 104;
constexpr int kRowHeight = 23;
constexpr int kRow = 31;  // from one row's top to the next
constexpr int kFieldWidth = kClientWidth - kField - kMargin;
// 472 - 104 - 8 = 360, which leaves room for a Choose button and a gap; the button then ends at
// 588, level with the full-width fields.
constexpr int kWideFieldWidth = kFieldWidth - kButtonWidth - 8;

// The order matters: ReadFields stores the index plus one as OpenMode, and OpenFolder maps "1",
// "2" and "3" back to 0, 1 and 2.
const char* const kOpenModes[] = {"In the size below", "Maximised", "Full screen"};
// Index 1 is read as 64 bits by ReadFields and ShowIcon, and anything else as 32, so a new entry
// needs a change in both.
const char* const kPlayers[] = {"32-bit (every Windows)", "64-bit"};

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

void SetWindowUtf8(HWND window, const std::string& text) { SetWindowTextW(window, Wide(text).c_str()); }

// Counts 1024 * 1024 bytes to the megabyte and keeps one decimal: 1572864 bytes give "1.5 MB".
std::string MegabytesText(int64_t bytes) {
  std::ostringstream out;
  out.precision(1);
  out << std::fixed << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
  return out.str();
}

}  // namespace

// The font is set only on types derived from TSystemControl. The choice is made at compile time,
// so a type without SetFont can be added too.
template <class T>
T* TBuilderForm::Add(int Left, int Top, int Width, int Height) {
  T* control = new T(this);
  control->SetBounds(Left, Top, Width, Height);
  control->SetParent(this);
  if constexpr (std::is_base_of_v<ui::TSystemControl, T>) control->SetFont(FFont.Handle());
  return control;
}

// Starts 4 pixels lower and is 4 less high, so the label ends level with the field beside it.
ui::TStaticText* TBuilderForm::Label(const std::string& Text, int Top) {
  auto* label = Add<ui::TStaticText>(kMargin, Top + 4, kLabelWidth, kRowHeight - 4);
  label->SetCaption(Text);
  return label;
}

// Places the controls from the top down, moving top on by each row, and sizes the window last,
// when top tells how high the contents came out.
TBuilderForm::TBuilderForm(TComponent* AOwner) : TForm(AOwner, kBuilderWindowClass) {
  SetCaption("Foliant: make a book");
  SetWindowStyle(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN);
  SetPosition(ui::TPosition::poDesktopCenter);

  int top = kMargin;
  Label("Book folder:", top);
  FFolder = Add<ui::TEdit>(kField, top, kWideFieldWidth, kRowHeight);
  FFolder->SetReadOnly(true);
  FChooseFolder = Add<ui::TButton>(kClientWidth - kMargin - kButtonWidth, top - 1, kButtonWidth, kRowHeight + 2);
  FChooseFolder->SetCaption("Choose...");
  FChooseFolder->OnClick = [this](TObject*) { ChooseFolderClicked(); };

  top += kRow + 6;
  Label("Caption:", top);
  FCaption = Add<ui::TEdit>(kField, top, kFieldWidth, kRowHeight);
  top += kRow;
  Label("Window opens:", top);
  FOpenMode = Add<ui::TComboBox>(kField, top, 180, 120);
  FOpenMode->SetItems(std::vector<std::string>(std::begin(kOpenModes), std::end(kOpenModes)));
  top += kRow;
  Label("Window size:", top);
  FWidth = Add<ui::TEdit>(kField, top, 64, kRowHeight);
  Add<ui::TStaticText>(kField + 64, top + 4, 24, kRowHeight - 4)->SetCaption(" by ");
  FHeight = Add<ui::TEdit>(kField + 90, top, 64, kRowHeight);
  Add<ui::TStaticText>(kField + 160, top + 4, 120, kRowHeight - 4)->SetCaption("pixels");
  top += kRow;
  Label("Player:", top);
  FPlayer = Add<ui::TComboBox>(kField, top, 180, 120);
  FPlayer->SetItems(std::vector<std::string>(std::begin(kPlayers), std::end(kPlayers)));
  // Chosen before OnChange is assigned, so that it cannot run ShowIcon, which uses FIcon and
  // FIconPreview; neither has been made yet.
  FPlayer->SetItemIndex(0);
  FPlayer->OnChange = [this](TObject*) { ShowIcon(); };

  top += kRow + 6;
  Label("Icon:", top);
  FIconPreview = Add<TIconPreview>(kField, top, 56, 56);
  FIcon = Add<ui::TEdit>(kField + 64, top, kWideFieldWidth - 64, kRowHeight);
  FIcon->OnChange = [this](TObject*) { ShowIcon(); };
  FChooseIcon = Add<ui::TButton>(kClientWidth - kMargin - kButtonWidth, top - 1, kButtonWidth, kRowHeight + 2);
  FChooseIcon->SetCaption("Choose...");
  FChooseIcon->OnClick = [this](TObject*) { ChooseIconClicked(); };
  Add<ui::TStaticText>(kField + 64, top + kRowHeight + 10, kFieldWidth - 64, kRowHeight - 4)
      ->SetCaption("book.ico in the folder is taken by itself; empty: the player's icon.");

  top += 56 + 14;
  Label("Version:", top);
  FVersion = Add<ui::TEdit>(kField, top, 120, kRowHeight);
  Add<ui::TStaticText>(kField + 128, top + 4, kFieldWidth - 128, kRowHeight - 4)
      ->SetCaption("four numbers, as 1.2.0.0; empty: 1.0.0.0");
  top += kRow;
  Label("Company:", top);
  FCompany = Add<ui::TEdit>(kField, top, kFieldWidth, kRowHeight);
  top += kRow;
  Label("Copyright:", top);
  FCopyright = Add<ui::TEdit>(kField, top, kFieldWidth, kRowHeight);
  top += kRow;
  Label("Description:", top);
  FDescription = Add<ui::TEdit>(kField, top, kFieldWidth, kRowHeight);

  top += kRow + 6;
  Label("Check:", top);
  FFindings = new ui::TEdit(this);  // lines and read-only chosen before its window is made
  FFindings->SetMultiLine(true);
  FFindings->SetReadOnly(true);
  FFindings->SetBounds(kField, top, kFieldWidth, 96);
  FFindings->SetParent(this);
  FFindings->SetFont(FFont.Handle());
  top += 96 + 8;
  FStatus = Add<ui::TStaticText>(kField, top, kFieldWidth, 2 * kRowHeight - 6);
  // The bar lies over the lower part of the status text, so it is visible only while a book is
  // being made.
  FProgress = Add<ui::TProgressBar>(kField, top + kRowHeight - 4, kFieldWidth, 14);
  // The range is in permille, as are the values posted with WM_BUILD_PROGRESS.
  FProgress->SetMax(1000);
  FProgress->SetVisible(false);

  top += 2 * kRowHeight;
  int left = kField;
  // Each call moves left on by 104 + 8 = 112, so the order of the calls is the order on the
  // screen: 116, 228, 340, 452.
  const auto button = [&](const char* caption) {
    auto* b = Add<ui::TButton>(left, top, kButtonWidth, kRowHeight + 3);
    b->SetCaption(caption);
    left += kButtonWidth + 8;
    return b;
  };
  FMake = button("Make book");
  FMake->SetDefault(true);
  FMake->OnClick = [this](TObject*) { MakeBook(); };
  FCancel = button("Cancel");
  // FTask is not cleared here: WorkFinished does that when the task's last message arrives.
  FCancel->OnClick = [this](TObject*) {
    if (FTask) FTask->Stop();
  };
  FOpen = button("Open book");
  FOpen->OnClick = [this](TObject*) { OpenBook(); };
  FWeb = button("Put on the web");
  FWeb->OnClick = [this](TObject*) { PutOnWeb(); };

  // Enter makes the book wherever the focus is but on another button (which
  // takes Enter itself); Tab walks the fields; Escape cancels.
  OnKeyDown = [this](TObject*, WORD& Key, ui::TShiftState Shift) {
    // MakeBook tests for a folder and a running task itself, so Enter does nothing while the Make
    // book button is disabled.
    if (Key == VK_RETURN) {
      MakeBook();
      Key = 0;
    } else if (Key == VK_TAB) {
      const bool back = (Shift & ui::TShiftState::ssShift) != ui::TShiftState::None;
      // GetNextDlgTabItem skips disabled controls and wraps round at the ends.
      if (HWND next = GetNextDlgTabItem(Handle(), GetFocus(), back)) SetFocus(next);
      Key = 0;
    } else if (Key == VK_ESCAPE) {
      if (FTask) FTask->Stop();
      Key = 0;
    }
  };
  OnKeyPress = [](TObject*, char& Key) {
    if (Key == '\r' || Key == '\t' || Key == 27) Key = 0;  // no beep for the keys above
  };

  RECT frame{0, 0, kClientWidth, top + kRowHeight + 3 + kMargin};
  // Widens the client rectangle by the caption and borders of the window's style. Its left and top
  // turn negative, hence the subtractions below.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(Handle(), GWL_STYLE)), FALSE, 0);
  SetBounds(0, 0, frame.right - frame.left, frame.bottom - frame.top);
  DragAcceptFiles(Handle(), TRUE);
  ShowFindings({"Drop the book's folder on this window, or choose it above."});
  UpdateButtons();
}

// The work must be over before the window goes, since its thread posts to the window's handle.
TBuilderForm::~TBuilderForm() { StopWork(); }

void TBuilderForm::StopWork() { FTask.reset(); }

// The order must follow TWindows field by field: all are HWNDs, so the compiler would not notice
// two of them swapped.
TBuilderForm::TWindows TBuilderForm::Windows() const {
  return {FFolder->Handle(), FChooseFolder->Handle(), FCaption->Handle(), FIcon->Handle(),
          FFindings->Handle(), FStatus->Handle(), FProgress->Handle(), FMake->Handle(),
          FCancel->Handle(), FOpen->Handle(), FWeb->Handle(), FPlayer->Handle()};
}

RECT TBuilderForm::IconPreviewBounds() const { return FIconPreview->BoundsRect(); }

void TBuilderForm::SetStatus(const std::string& Text) { SetWindowUtf8(FStatus->Handle(), Text); }

void TBuilderForm::ShowFindings(const std::vector<std::string>& Lines) {
  std::string text;
  // A multi-line edit breaks lines at CR LF; putting it between the lines only leaves no empty
  // line at the end.
  for (const std::string& line : Lines) text += (text.empty() ? "" : "\r\n") + line;
  FFindings->SetText(text);
}

void TBuilderForm::UpdateButtons() {
  // A task that is done but not yet cleared by WorkFinished counts as idle.
  const bool busy = FTask && !FTask->Done();
  EnableWindow(FMake->Handle(), FHasFolder && !busy);
  EnableWindow(FWeb->Handle(), FHasFolder && !busy);
  EnableWindow(FCancel->Handle(), busy);
  std::error_code ec;
  // The file is looked up each time, as the book may have been moved or deleted since it was made.
  EnableWindow(FOpen->Handle(), !busy && !FMadeBook.empty() && fs::is_regular_file(FMadeBook, ec));
  EnableWindow(FChooseFolder->Handle(), !busy);
}

void TBuilderForm::OpenFolder(const fs::path& Folder) {
  if (FTask && !FTask->Done()) return;
  // What can throw fills locals first. FForm and the fields change only after all of it succeeded,
  // so a folder that fails leaves the one shown before in place.
  TBookForm form;
  TFolderFindings found;
  try {
    form = ReadBookForm(Folder);
    FormBook(form);  // a root folder makes no book: said before anything changes
    found = CheckFolder(Folder);
  } catch (const std::exception& e) {
    ShowFindings({std::string("error: ") + e.what()});
    return;
  }
  FForm = form;
  FHasFolder = true;
  FMadeBook.clear();
  FFolder->SetText(Utf8FromPath(Folder));
  FCaption->SetText(FForm.Window.Caption);
  const std::string& mode = FForm.Window.OpenMode;
  // An unknown mode such as "7" leaves the box without a choice; ReadFields then keeps the
  // folder's own text, and FormProblems reports it.
  FOpenMode->SetItemIndex(mode == "1" ? 0 : mode == "2" ? 1 : mode == "3" ? 2 : -1);
  FWidth->SetText(FForm.Window.Width);
  FHeight->SetText(FForm.Window.Height);
  FIcon->SetText(FForm.Icon);
  ShowIcon();
  ShowFindings(found.Lines.empty() ? std::vector<std::string>{"No mistakes found."} : found.Lines);
  SetStatus(found.Refused ? "Mend the errors above, then make the book."
                          : "Press Enter or Make book to make " + Utf8FromPath(FormBook(FForm)) + ".");
  UpdateButtons();
}

// Also runs while a path is being typed, so the file named may not exist yet. With neither an icon
// nor a tool folder, as before SetToolDir is called, the preview gets an empty path.
void TBuilderForm::ShowIcon() {
  const std::string icon = FIcon->Text();
  if (!icon.empty())
    FIconPreview->SetIcon(PathFromUtf8(icon));
  else if (!FToolDir.empty())
    FIconPreview->SetProgramIcon(FToolDir / PlayerFileName(FPlayer->ItemIndex() == 1 ? 64 : 32));
  else
    FIconPreview->SetIcon({});
}

TBookForm TBuilderForm::ReadFields() const {
  // Starting from FForm carries over what no field edits, the folder's path above all.
  TBookForm form = FForm;
  form.Window.Caption = FCaption->Text();
  const int mode = FOpenMode->ItemIndex();
  if (mode >= 0) form.Window.OpenMode = std::to_string(mode + 1);
  form.Window.Width = FWidth->Text();
  form.Window.Height = FHeight->Text();
  form.Icon = FIcon->Text();
  form.Version = FVersion->Text();
  form.Company = FCompany->Text();
  form.Copyright = FCopyright->Text();
  form.Description = FDescription->Text();
  form.Bits = FPlayer->ItemIndex() == 1 ? 64 : 32;
  return form;
}

// The caller sets FMakingBook first, as it decides whether the bar is shown. The callback captures
// the window's handle and not the form, so the task's thread reads no member.
void TBuilderForm::StartWork(TBackgroundTask::TWork Work, const std::string& Busy) {
  // May clear a finished task whose WM_WORK_FINISHED is still queued; when that message arrives,
  // WorkFinished finds the new task running and returns.
  FTask.reset();
  const HWND window = Handle();
  FTask = std::make_unique<TBackgroundTask>(std::move(Work), [window] { PostMessageW(window, WM_WORK_FINISHED, 0, 0); });
  SetStatus(Busy);
  FProgress->SetPosition(0);
  FProgress->SetVisible(FMakingBook);
  UpdateButtons();
}

void TBuilderForm::MakeBook() {
  if (!FHasFolder || (FTask && !FTask->Done())) return;
  const TBookForm form = ReadFields();
  std::vector<std::string> problems = FormProblems(form);
  if (!problems.empty()) {
    ShowFindings(problems);
    SetStatus("The book was not made: mend what is said above.");
    return;
  }
  TBuildOptions options;
  try {
    // Saved before the check, so that CheckFolder and the build both see the new ExeConfig.xml.
    // FormProblems has passed by now, so no text it rejects is written.
    SaveWindowSettings(form);
    const TFolderFindings found = CheckFolder(form.Folder);
    ShowFindings(found.Lines.empty() ? std::vector<std::string>{"No mistakes found."} : found.Lines);
    if (found.Refused) {
      SetStatus("The book was not made: mend the errors above.");
      return;
    }
    // Belongs inside the try, since a missing player raises here.
    options = FormBuildOptions(form, FToolDir, webserve::EmbeddedWebReaderBytes());
  } catch (const std::exception& e) {
    ShowFindings({std::string("error: ") + e.what()});
    SetStatus("The book was not made.");
    return;
  }
  // WorkFinished takes the book's path from FForm. FMadeBook stays empty until then, so a failed
  // or cancelled build leaves nothing to open.
  FForm = form;
  FMadeBook.clear();
  FMakingBook = true;
  const HWND window = Handle();
  // Options and handle are captured by value, because MakeBook returns while the thread is still
  // using them.
  StartWork(
      [options, window](const std::atomic<bool>& stop) {
        // The captured options are const inside the lambda, so a copy takes the Progress callback.
        TBuildOptions build = options;
        int told = -1;
        build.Progress = [&](int64_t done, int64_t total) {
          // 1 of 3 gives 333. A total of zero counts as complete, which avoids dividing by it.
          const int permille = total > 0 ? static_cast<int>(done * 1000 / total) : 1000;
          // Posted only when the permille changes, so many small steps do not flood the window's
          // queue.
          if (permille != told) PostMessageW(window, WM_BUILD_PROGRESS, static_cast<WPARAM>(told = permille), 0);
          return !stop;
        };
        const TBuildSummary summary = BuildBook(build);
        return "Made " + Utf8FromPath(options.Output) + ": " + std::to_string(summary.Items) + " files, " +
               MegabytesText(summary.FileBytes) + ".";
      },
      "Making the book...");
}

void TBuilderForm::ShowProgress(int Permille) {
  // Drops progress still queued from a build that has ended, which would otherwise overwrite the
  // outcome in the status.
  if (!FTask || FTask->Done() || !FMakingBook) return;
  FProgress->SetPosition(Permille);
  // Whole percent, rounded down: 457 permille shows as 45 %.
  SetStatus("Making the book... " + std::to_string(Permille / 10) + " % of its files copied. Escape or Cancel stops it.");
}

void TBuilderForm::WorkFinished() {
  // Ignores a message left over from a task that StartWork has replaced. The task must count as
  // done by the time it posts, or it would never be cleared.
  if (!FTask || !FTask->Done()) return;
  // A cancelled build ends as a failure, and StopAsked tells it from a real one. Work that
  // completed in spite of the request counts as a success.
  const bool failed = FTask->Failed(), cancelled = failed && FTask->StopAsked();
  // Copied out before reset destroys the task.
  const std::string outcome = FTask->Outcome();
  FTask.reset();
  FProgress->SetVisible(false);
  // FForm is still the form that was built, as OpenFolder refuses to load another while the task
  // runs.
  if (FMakingBook && !failed) FMadeBook = FormBook(FForm);
  if (cancelled) {
    SetStatus("Cancelled: no book was made, and nothing was left behind.");
  } else if (failed) {
    ShowFindings({"error: " + outcome});
    SetStatus(FMakingBook ? "The book was not made; nothing was left behind." : "No web edition was written.");
  } else {
    SetStatus(outcome);
  }
  UpdateButtons();
}

void TBuilderForm::OpenBook() {
  if (FMadeBook.empty()) return;
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(Handle(), L"open", FMadeBook.c_str(), nullptr, FMadeBook.parent_path().c_str(), SW_SHOWNORMAL));
  // ShellExecuteW returns a number above 32 on success and an error code otherwise; it is no real
  // handle, hence the cast.
  if (started <= 32) SetStatus("Could not start " + Utf8FromPath(FMadeBook) + ".");
}

void TBuilderForm::PutOnWeb() {
  if (!FHasFolder || (FTask && !FTask->Done())) return;
  const TBookForm form = ReadFields();
  const fs::path folder = form.Folder, out = FormWebFolder(form);
  // Keeps the progress bar hidden, and makes WorkFinished leave FMadeBook alone, so a book made
  // earlier can still be opened.
  FMakingBook = false;
  StartWork(
      [folder, out](const std::atomic<bool>&) {
        // Into FOLDER-web, the edition's own folder: an edition there is
        // written over.
        std::ostringstream said, failed;
        // Runs the web command inside this process, catching its messages in strings instead of a
        // console.
        const int code = web::RunWebCommand({"web", "--force", Utf8FromPath(folder), Utf8FromPath(out)}, said, failed);
        if (code != 0) {
          std::string why = failed.str();
          // The prefix is 18 characters long; the text and the count must change together.
          if (why.starts_with("foliant-pack web: ")) why.erase(0, 18);
          while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
          // Reaches the author through the task's Failed and Outcome, which WorkFinished reads on
          // the window's thread.
          throw std::runtime_error(why);
        }
        return "The web edition is in " + Utf8FromPath(out) + ": put that folder's files on any web server.";
      },
      "Writing the web edition...");
}

void TBuilderForm::ChooseFolderClicked() {
  if (const auto folder = ChooseFolder(Handle(), L"Choose the book's folder")) OpenFolder(*folder);
}

void TBuilderForm::ChooseIconClicked() {
  if (const auto icon = ChooseIconFile(Handle(), FForm.Folder)) FIcon->SetText(Utf8FromPath(*icon));
}

void TBuilderForm::FolderDropped(HDROP Drop) {
  // Only the first dropped item is used. This call returns the length without the closing null;
  // the next one needs room for it, and resize cuts it off again.
  const UINT length = DragQueryFileW(Drop, 0, nullptr, 0);
  std::wstring name(length + 1, L'\0');
  DragQueryFileW(Drop, 0, name.data(), length + 1);
  name.resize(length);
  // Frees what Windows allocated for the drop, so the name has to be copied out before.
  DragFinish(Drop);
  std::error_code ec;
  if (fs::is_directory(name, ec))
    OpenFolder(name);
  else
    SetStatus("Drop the book's folder, not " + Utf8FromPath(name) + ".");
}

// The messages handled here end here; everything else goes on to TForm.
void TBuilderForm::WndProc(ui::TMessage& Message) {
  switch (Message.Msg) {
    case WM_DROPFILES:
      FolderDropped(reinterpret_cast<HDROP>(Message.WParam));
      return;
    case WM_BUILD_PROGRESS:
      ShowProgress(static_cast<int>(Message.WParam));
      return;
    case WM_WORK_FINISHED:
      WorkFinished();
      return;
    case WM_SETFOCUS:  // the window's focus goes to its first field, as a dialog's does
      SetFocus(FCaption->Handle());
      return;
    default: break;
  }
  TForm::WndProc(Message);
}

}  // namespace foliant::pack::builder
