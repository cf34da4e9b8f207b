#pragma once
// The one window of a book: it reads the command line and the book's
// configuration, loads the book movie into the player and switches between
// its window modes; key strokes go on to the player. Where the movie
// control is missing (or -W asks for it) the player's area shows a notice
// instead, which serves the book to the reader's web browser.

#include <memory>
#include <string>

#include "app/ExeConfigInfo.h"
#include "movie/FlashPlayer.h"
#include "ui/Form.h"
#include "ui/Panel.h"
#include "webserve/PageWindow.h"
#include "webserve/WebReader.h"

namespace foliant::app {

class TBookInstance;
class TBookServing;
class TWebReaderNotice;

class TfrmMain : public ui::TForm {
 public:
  explicit TfrmMain(ui::TComponent* AOwner);
  ~TfrmMain() override;

  ui::TPanel* pnl1 = nullptr;
  movie::TovFlashPlayer* Player = nullptr;

  void FormCreate(ui::TObject* Sender);
  void FormKeyDown(ui::TObject* Sender, WORD& Key, ui::TShiftState Shift);
  void FormKeyPress(ui::TObject* Sender, char& Key);
  void FormKeyUp(ui::TObject* Sender, WORD& Key, ui::TShiftState Shift);
  void PlayerHandleFSCommand(ui::TObject* ASender, const std::wstring& command, const std::wstring& args);

  void EnterFullScreen();
  void ExitFullScreen();

  void ParseCommandLine();
  void LoadConfig();

  // -W: the web reader at start-up.
  bool WebReaderAtStart = false;

  // Serves the book (once) and opens its page in the browser (every time):
  // an app window where one can be had, which the book ends with. The
  // book's window then steps aside (minimised), its notice a click away.
  void ReadInBrowser();

 protected:
  void WndProc(ui::TMessage& Message) override;

 private:
  void ShowNotice(bool WithButton, const std::string& Text);
  void PageWatchEnded();
  void PlaceNotice();

  std::shared_ptr<const webserve::TWebReader> FWebReader;
  std::unique_ptr<TWebReaderNotice> FNotice;
  std::string FNoticeLead;  // why the movie is not played here, when it cannot be
  std::unique_ptr<TBookServing> FServing;
  std::unique_ptr<TBookInstance> FInstance;
  // What the configuration says of the book for its web reader: the key
  // that gives it its own address, and its page's window.
  std::string FBookKey;
  webserve::TPageWindow FPageWindow;
};

}  // namespace foliant::app
