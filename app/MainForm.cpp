#include "app/MainForm.h"

#include <memory>

#include "log/LogText.h"
#include "base/AnsiText.h"
#include "app/BookInstance.h"
#include "app/BookServing.h"
#include "app/PlayerControlData.h"
#include "app/PlayerSwitches.h"
#include "app/WebReaderNotice.h"
#include "log/Log4DP.h"
#include "payload/BookDamage.h"
#include "payload/BookFiles.h"
#include "payload/ExeItems.h"
#include "ui/Application.h"
#include "webserve/BookAddress.h"
#include "webserve/OpenPage.h"

namespace foliant::app {

namespace {
constexpr LONG kFullScreenStyle = 0x00010000;  // WS_MAXIMIZEBOX alone: no caption, frame or menu
constexpr LONG kFramedStyle = 0x00CF0000;      // WS_OVERLAPPEDWINDOW
// A page opened in a browser says so within this time (its WebSocket), or
// the book's window comes back to say that it did not.
constexpr UINT_PTR kPageWatchTimer = 1;
constexpr UINT kPageWatchTime = 30000;

// Lead: what the notice said before (why the book is not played here), as
// the first paragraph of what it says now.
std::string AfterLead(const std::string& Lead) { return Lead.empty() ? std::string() : Lead + "\r\n\r\n"; }

std::string ServedText(const std::string& Lead, const std::string& Url, const webserve::TPageOpening& Opened) {
  // The address on a line of its own, so that it can be read off whole.
  std::string text = AfterLead(Lead);
  switch (Opened.How) {
    case webserve::TPageOpened::AppWindow:
      text += "This book is open in a window of its own at\r\n" + Url +
             "\r\n\r\nClosing that window or this one ends it.";
      break;
    case webserve::TPageOpened::DefaultBrowser:
      text += "This book is open in your web browser at\r\n" + Url + "\r\n\r\nClosing this window ends it.";
      break;
    case webserve::TPageOpened::Failed:
      text += "No web browser could be started. Open this address in your web browser to read the book:\r\n" + Url +
             "\r\n\r\nClosing this window ends it.";
      break;
  }
  return text;
}

std::string OwnFileNameUtf8() { return WideToUtf8(OwnExePath().filename().wstring()); }

}  // namespace

// The window as designed; the book's configuration may change caption, size
// and state in FormCreate.
TfrmMain::TfrmMain(ui::TComponent* AOwner) : ui::TForm(AOwner, "TfrmMain") {
  BeginLoading();
  SetName("frmMain");
  SetCaption("Foliant");
  SetBounds(Left(), Top(), 765, 541);
  SetPosition(ui::TPosition::poDesktopCenter);
  SetColor(ui::clBtnFace);
  Font().Assign("Tahoma", 8);
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
  OnKeyDown = [this](ui::TObject* s, WORD& k, ui::TShiftState sh) { FormKeyDown(s, k, sh); };
  OnKeyPress = [this](ui::TObject* s, char& k) { FormKeyPress(s, k); };
  OnKeyUp = [this](ui::TObject* s, WORD& k, ui::TShiftState sh) { FormKeyUp(s, k, sh); };

  pnl1 = new ui::TPanel(this);
  pnl1->SetName("pnl1");
  pnl1->SetParent(this);
  pnl1->SetAlign(ui::TAlign::alClient);

  Player = new movie::TovFlashPlayer(this);
  Player->SetName("Player");
  Player->SetParent(pnl1);
  Player->SetAlign(ui::TAlign::alClient);
  Player->SetDisableFlashPopup(true);
  Player->SetVolume(100);
  Player->SetVolumeControl(false);
  Player->SetFLVPlaybackSkin(movie::TovFLVSkins::flvclearskin);
  Player->OnHandleFSCommand = [this](ui::TObject* s, const std::wstring& c, const std::wstring& a) {
    PlayerHandleFSCommand(s, c, a);
  };
  Player->ReadStoredState(PlayerControlData());
  EndLoading();
}

void TfrmMain::FormCreate(ui::TObject*) {
  ui::Application().Title = Caption();
  ParseCommandLine();
  LoadConfig();
  // A book cut short or damaged says so, and what to do, whatever would read
  // it: neither the control nor the browser can. A bare player has no book
  // to be damaged.
  if (const auto damage = payload::BookDamage(OwnExePath(), WideToAnsi(OwnExePath().filename().wstring()))) {
    log::TLog4DP::Log(*damage);
    ShowNotice(false, *damage);
    return;
  }
  // The player found no control when the form was made, before the log
  // was switched on: the reason is logged now.
  const bool missing = Player->CreateFailed();
  if (missing) log::TLog4DP::Log(Player->CreateFailureLine());
  if (missing || WebReaderAtStart) {
    try {
      FWebReader = webserve::OpenBookWebReader(OwnExePath());
    } catch (const std::exception&) {
      FWebReader = nullptr;  // out of memory, say: the book is read as if it had none
    }
    if (!FWebReader) log::TLog4DP::Log("This book has no web reader");
  }
  if (FWebReader) {
    // Started again while it serves: the running book opens its page.
    if (AskRunningBook(webserve::BookKeyDigest(FBookKey))) {
      log::TLog4DP::Log("This book is already open: its page opens again");
      ui::Application().ShowMainForm = false;
      ui::Application().Terminate();
      return;
    }
    FNoticeLead = missing ? Player->MissingControlText() : std::string();
    ShowNotice(true, missing ? FNoticeLead + "\r\n\r\nYou can read this book in your web browser instead."
                             : std::string());
    // The browser takes the book's place at once: the movie is not played,
    // unless the book could not be served and the control is there to play it.
    ReadInBrowser();
    if (FServing || missing) return;
    FNotice.reset();
  } else if (missing) {
    ShowNotice(false, Player->MissingControlText() +
                          "\r\n\r\nThis book has no web reader, so it cannot be read in a web browser either.");
  }
  log::TLog4DP::Log(std::string("Loading ") + payload::kBookMovie + "...");
  Player->LoadMovie(0, payload::kBookMovieWide);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::ShowNotice(bool WithButton, const std::string& Text) {
  FNotice = std::make_unique<TWebReaderNotice>(pnl1, Player->Color(), WithButton);
  FNotice->OnOpen = [this] { ReadInBrowser(); };
  FNotice->SetText(Text);
  PlaceNotice();
  FNotice->FocusButton();
}

void TfrmMain::PlaceNotice() {
  if (FNotice)
    FNotice->Place(RECT{Player->Left(), Player->Top(), Player->Left() + Player->Width(),
                        Player->Top() + Player->Height()});
}

void TfrmMain::ReadInBrowser() {
  if (!FWebReader || !FNotice) return;
  if (!FServing) {
    try {
      FServing = std::make_unique<TBookServing>(OwnExePath(), FWebReader, GetACP(), webserve::BookPorts(FBookKey));
    } catch (const std::exception& e) {
      log::TLog4DP::Log(std::string("Web reader not started: ") + e.what());
      FNotice->SetText(std::string("The book could not be served to the web browser: ") + e.what());
      return;
    }
    log::TLog4DP::Log("Web reader at " + FServing->Url());
    if (!FServing->OnOwnPort())
      log::TLog4DP::Log("Every port of this book's own was taken: what the movie saves will not carry over to its "
                        "next opening");
    FInstance = std::make_unique<TBookInstance>(webserve::BookKeyDigest(FBookKey), Handle());
  }
  const webserve::TPageOpening opened = webserve::OpenPage(FServing->Port(), FPageWindow);
  log::TLog4DP::Log(opened.Account);
  FNotice->SetText(ServedText(FNoticeLead, FServing->Url(), opened));
  if (opened.How == webserve::TPageOpened::Failed) return;
  if (opened.How == webserve::TPageOpened::AppWindow) {
    // The page's window is the book now: closing it ends the book. Posted:
    // the server's thread never touches the windows.
    FServing->WhenPagesClosed([window = Handle()] { PostMessageA(window, WM_CLOSE, 0, 0); });
  }
  // Out of the way, not gone: its notice opens the page again. Posted, so
  // that a window not shown yet is minimised once it shows.
  PostMessageA(Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SetTimer(Handle(), kPageWatchTimer, kPageWatchTime, nullptr);
}

void TfrmMain::PageWatchEnded() {
  KillTimer(Handle(), kPageWatchTimer);
  if (!FServing || !FNotice || FServing->AnyPageOpened()) return;
  // A browser that started but never showed the page: the reader is told,
  // rather than left with a book that runs out of sight.
  log::TLog4DP::Log("The book's page did not open in the web browser");
  FNotice->SetText(AfterLead(FNoticeLead) +
                   "The web browser has not shown this book's page. Open this address in your web browser to read "
                   "the book:\r\n" + FServing->Url() + "\r\n\r\nClosing this window ends it.");
  ShowWindow(Handle(), SW_RESTORE);
}

void TfrmMain::WndProc(ui::TMessage& Message) {
  // Serving ends with the window, at once: the page stops answering.
  if (Message.Msg == WM_CLOSE) {
    FInstance.reset();
    FServing.reset();
  }
  if (Message.Msg == OpenPageMessage() && Message.Msg != 0) {
    ReadInBrowser();
    return;
  }
  ui::TForm::WndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE: PlaceNotice(); break;
    case WM_TIMER:
      if (Message.WParam == kPageWatchTimer) PageWatchEnded();
      break;
    // The system gives an activated window the focus itself; the notice's
    // button takes it.
    case WM_SETFOCUS:
      if (FNotice) FNotice->FocusButton();
      break;
    default: break;
  }
}

void TfrmMain::ParseCommandLine() {
  log::DebugMode = false;
  log::LogFileName.clear();
  std::vector<std::string> args = log::SplitCommandLine(GetCommandLineA());
  if (!args.empty()) args.erase(args.begin());  // the program's own path
  const log::TLogSwitches switches = log::ParseLogSwitches(args);
  log::DebugMode = switches.DebugMode;
  log::LogFileName = switches.LogFileName;
  WebReaderAtStart = WebReaderSwitch(args);
}

void TfrmMain::LoadConfig() {
  log::TLog4DP::Log("ConfigFileName:" + TExeConfigInfo::ConfigFileName());
  // Without a configuration the book is named by its file alone.
  FBookKey = webserve::BookKey("", "", OwnFileNameUtf8());
  FPageWindow = {};
  try {
    const std::unique_ptr<TMemoryStream> stream = payload::GetExeItemStream(TExeConfigInfo::ConfigFileName());
    TExeConfigInfo info;
    info.LoadFromStream(stream.get());
    SetCaption(info.ExeCaption);
    FBookKey = webserve::BookKey(info.BookId, info.ExeCaptionUtf8, OwnFileNameUtf8());
    FPageWindow = webserve::PageWindowOf(info.WindowOpenMode, info.WindowOpenWidth, info.WindowOpenHeight);
    switch (info.WindowOpenMode) {
      case 1:
        SetWidth(info.WindowOpenWidth);
        SetHeight(info.WindowOpenHeight);
        break;
      case 2: SetWindowState(ui::TWindowState::wsMaximized); break;
      case 3: EnterFullScreen(); break;
      default: break;
    }
  } catch (...) {
    // A missing or faulty configuration leaves the window as designed.
  }
}

void TfrmMain::EnterFullScreen() {
  if (WindowState() == ui::TWindowState::wsMaximized) SetWindowState(ui::TWindowState::wsNormal);
  SetWindowStyle(kFullScreenStyle);
  SetWindowState(ui::TWindowState::wsMaximized);
  SetWidth(GetSystemMetrics(SM_CXSCREEN));
  SetHeight(GetSystemMetrics(SM_CYSCREEN));
  SetLeft(0);
  SetTop(0);
}

void TfrmMain::ExitFullScreen() {
  SetWindowState(ui::TWindowState::wsNormal);
  SetWindowStyle(kFramedStyle);
  SetWindowState(ui::TWindowState::wsMaximized);
}

void TfrmMain::FormKeyDown(ui::TObject*, WORD& Key, ui::TShiftState) { Player->Perform(WM_KEYDOWN, Key, 0); }

void TfrmMain::FormKeyUp(ui::TObject*, WORD& Key, ui::TShiftState) { Player->Perform(WM_KEYUP, Key, 0); }

void TfrmMain::FormKeyPress(ui::TObject*, char& Key) {
  Player->Perform(WM_CHAR, static_cast<unsigned char>(Key), 0);
  if (Key == 27) ExitFullScreen();
}

void TfrmMain::PlayerHandleFSCommand(ui::TObject*, const std::wstring& command, const std::wstring& args) {
  if (command != L"fullscreen") return;
  if (args == L"true")
    EnterFullScreen();
  else if (args == L"false")
    ExitFullScreen();
}

}  // namespace foliant::app
