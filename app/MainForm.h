#pragma once
// The one window of a book: it reads the command line and the book's
// configuration, loads the book movie into the player and switches between
// its window modes; key strokes go on to the player.

#include <string>

#include "app/ExeConfigInfo.h"
#include "movie/FlashPlayer.h"
#include "ui/Form.h"
#include "ui/Panel.h"

namespace foliant::app {

class TfrmMain : public ui::TForm {
 public:
  explicit TfrmMain(ui::TComponent* AOwner);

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
};

}  // namespace foliant::app
