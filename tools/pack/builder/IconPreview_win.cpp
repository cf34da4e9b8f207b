/*
 * Holds one icon handle, which each setter destroys and replaces before asking for a repaint;
 * Paint draws the frame first and the icon, if there is one, inside it.
 */
#include "tools/pack/builder/IconPreview_win.h"

namespace foliant::pack::builder {

namespace {
constexpr int kIconSize = 48;
}

TIconPreview::~TIconPreview() {
  if (FIcon) DestroyIcon(FIcon);
}

void TIconPreview::SetIcon(const std::filesystem::path& File) {
  if (FIcon) DestroyIcon(FIcon);
  FIcon = File.empty() ? nullptr
                       : static_cast<HICON>(LoadImageW(nullptr, File.c_str(), IMAGE_ICON, kIconSize, kIconSize,
                                                       LR_LOADFROMFILE));
  Invalidate();
}

void TIconPreview::SetProgramIcon(const std::filesystem::path& Program) {
  if (FIcon) DestroyIcon(FIcon);
  FIcon = nullptr;
  UINT id = 0;
  // The call returns the count extracted, or 0xFFFFFFFF when the file is not found, so anything
  // but 1 leaves no icon.
  if (!Program.empty() &&
      PrivateExtractIconsW(Program.c_str(), 0, kIconSize, kIconSize, &FIcon, &id, 1, 0) != 1)
    FIcon = nullptr;
  Invalidate();
}

void TIconPreview::Paint() {
  HDC dc = Canvas();
  if (!dc) return;
  RECT r = ClientRect();
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  // Centred: a client area 64 pixels wide puts the icon's left edge at (64 - 48) / 2 = 8.
  if (FIcon)
    DrawIconEx(dc, (r.right - kIconSize) / 2, (r.bottom - kIconSize) / 2, FIcon, kIconSize, kIconSize, 0, nullptr,
               DI_NORMAL);
}

}  // namespace foliant::pack::builder
