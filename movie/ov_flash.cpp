#include "movie/ov_flash.h"

namespace foliant {

TovFlashPlayer::TovFlashPlayer(ui::TComponent* AOwner) : ui::TGraphicControl(AOwner) {
  SetColor(ui::clWindow);
  SetControlStyle(ControlStyle() | ui::csOpaque);
  SetBounds(0, 0, 192, 192);
}

void TovFlashPlayer::LoadMovie(int, const std::wstring& Name) {
  movieName_ = Name;
  Invalidate();
}

void TovFlashPlayer::DeliverFSCommand(const std::wstring& Command, const std::wstring& Args) {
  if (OnHandleFSCommand) OnHandleFSCommand(this, Command, Args);
}

// A plain surface with the movie's name in the middle, so that a book shows
// where its movie will play.
void TovFlashPlayer::Paint() {
  HDC dc = Canvas();
  RECT r = ClientRect();
  ui::FillRectColor(dc, r, Color());
  if (movieName_.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ui::ColorToRGB(ui::clGrayText));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, movieName_.c_str(), static_cast<int>(movieName_.size()), &r,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

}  // namespace foliant
