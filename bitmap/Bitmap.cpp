#include "bitmap/Bitmap.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "base/Errors.h"
#include "bitmap/WinApi.h"

namespace foliant::bitmap {

namespace {

// The bitmaps that own a device context, in the order they got it. Holds no
// bitmap; made at the first entry and freed when the program ends. A plain
// pointer, so that a bitmap that outlives the unit finds it gone, not
// destroyed under it.
std::vector<TovBitmap*>* gRegistry = nullptr;

struct TRegistryFinaliser {
  ~TRegistryFinaliser() {
    delete gRegistry;
    gRegistry = nullptr;
  }
} gRegistryFinaliser;

void EnterRegistry(TovBitmap* bitmap) {
  if (!gRegistry) gRegistry = new std::vector<TovBitmap*>();
  gRegistry->push_back(bitmap);
}

void LeaveRegistry(TovBitmap* bitmap) {
  if (!gRegistry) return;
  auto it = std::find(gRegistry->begin(), gRegistry->end(), bitmap);
  if (it != gRegistry->end()) gRegistry->erase(it);
}

// System calls take int; a destination beyond that range cannot be drawn.
bool FitsInt(const TovDestRect& d) {
  auto fits = [](int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
  return fits(d.Left) && fits(d.Top) && fits(d.Right) && fits(d.Bottom) && fits(d.Right - d.Left) &&
         fits(d.Bottom - d.Top);
}

int ScreenBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return bits;
}

// Whether the system's TransparentBlt treats the key as this unit does: a
// source pixel of the key colour leaves the destination pixel as it was,
// whatever the source's alpha byte. Some implementations compare the alpha
// byte too, or clear the destination's; those are not used.
bool SystemColorKeyMatches() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = -1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* sourceBits = nullptr;
  void* destBits = nullptr;
  HBITMAP source = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &sourceBits, nullptr, 0);
  HBITMAP dest = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &destBits, nullptr, 0);
  HDC sourceDC = CreateCompatibleDC(nullptr);
  HDC destDC = CreateCompatibleDC(nullptr);
  bool matches = false;
  if (source && dest && sourceBits && destBits && sourceDC && destDC) {
    HGDIOBJ oldSource = SelectObject(sourceDC, source);
    HGDIOBJ oldDest = SelectObject(destDC, dest);
    if (oldSource && oldDest) {
      auto* from = static_cast<TovColor*>(sourceBits);
      auto* to = static_cast<TovColor*>(destBits);
      from[0] = 0x007F007F;
      from[1] = 0xFF7F007F;
      from[2] = 0xFF123456;
      for (int i = 0; i < 3; ++i) to[i] = 0x80A0B0C0;
      GdiFlush();
      const BOOL done = foliant::bitmap::TransparentBlt(destDC, 0, 0, 3, 1, sourceDC, 0, 0, 3, 1, RGB(127, 0, 127));
      GdiFlush();
      matches = done && to[0] == 0x80A0B0C0 && to[1] == 0x80A0B0C0 && (to[2] & 0xFFFFFF) == 0x123456;
    }
    if (oldSource) SelectObject(sourceDC, oldSource);
    if (oldDest) SelectObject(destDC, oldDest);
  }
  if (sourceDC) DeleteDC(sourceDC);
  if (destDC) DeleteDC(destDC);
  if (source) DeleteObject(source);
  if (dest) DeleteObject(dest);
  return matches;
}

using TDrawToContext = void (TovBitmap::*)(HDC, const TovDestRect&, const TRect&) const;

// How a bitmap is drawn onto a context that is not a bitmap's, by mode;
// chosen once at start-up, after the system functions are bound.
struct TContextRoutines {
  TDrawToContext DrawOpaque;
  TDrawToContext DrawBlended;
  TDrawToContext DrawKeyed;
  bool KeyedBySystem;
};

const TContextRoutines& ContextRoutines() {
  static const TContextRoutines routines = [] {
    const bool bySystem =
        TransparentBltAvailable() && ScreenBitsPerPixel() >= 24 && SystemColorKeyMatches();
    // Without the system's colour key the temporary-bitmap route serves it:
    // the inner draw then runs in colour-key mode by the source's flags.
    return TContextRoutines{&TovBitmap::DrawOpaque, &TovBitmap::DrawBlended,
                            bySystem ? &TovBitmap::DrawKeyedBySystem : &TovBitmap::DrawBlended, bySystem};
  }();
  return routines;
}

[[maybe_unused]] const TContextRoutines& kChosenAtStartUp = ContextRoutines();

}  // namespace

TovSurfaceCalls& SurfaceCalls() {
  static TovSurfaceCalls calls{::CreateDIBSection, ::CreateCompatibleDC, ::SelectObject};
  return calls;
}

bool KeyedDrawUsesTransparentBlt() { return ContextRoutines().KeyedBySystem; }

TovBitmap::TovBitmap() {
  FInfo.Header.biSize = sizeof(BITMAPINFOHEADER);
  FInfo.Header.biPlanes = 1;
  FInfo.Header.biBitCount = 32;
  FInfo.Header.biCompression = BI_RGB;
}

TovBitmap::~TovBitmap() { FreeSurface(); }

void TovBitmap::FreeSurface() {
  if (FDC) {
    LeaveRegistry(this);
    DeleteDC(FDC);
    FDC = nullptr;
  }
  if (FHandle) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
  FBits = nullptr;
}

void TovBitmap::SetSize(int32_t width, int32_t height) {
  // The absolute value of INT32_MIN does not fit: take the largest that does.
  const int32_t w = width == INT32_MIN ? INT32_MAX : std::abs(width);
  const int32_t h = height == INT32_MIN ? INT32_MAX : std::abs(height);
  if (w == 0 || h == 0 || (w == FWidth && h == FHeight && !Empty())) return;

  FreeSurface();
  // A failed resize leaves no size behind, so that nothing reads it as a surface.
  FWidth = 0;
  FHeight = 0;

  const TovSurfaceCalls& calls = SurfaceCalls();
  FInfo.Header.biWidth = w;
  FInfo.Header.biHeight = -h;
  void* bits = nullptr;
  FHandle = calls.CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&FInfo), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  if (!FHandle || !bits) {
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
    throw Exception("Can't allocate the DIB handle");
  }
  FDC = calls.CreateCompatibleDC(nullptr);
  if (!FDC) {
    DeleteObject(FHandle);
    FHandle = nullptr;
    throw Exception("Can't create compatible DC");
  }
  if (!calls.SelectObject(FDC, FHandle)) {
    DeleteDC(FDC);
    DeleteObject(FHandle);
    FDC = nullptr;
    FHandle = nullptr;
    throw Exception("Can't select an object into DC");
  }
  FBits = static_cast<TovColor*>(bits);
  EnterRegistry(this);
  FWidth = w;
  FHeight = h;
}

TovPixels TovBitmap::Pixels() const {
  if (Empty()) return {};
  GdiFlush();  // drawing of the system into FDC may still be queued
  return {FBits, FWidth, FHeight};
}

void TovBitmap::Fill(TovColor color) {
  const TovPixels p = Pixels();
  if (p.Bits) RowRoutines().FillRow(p.Bits, ptrdiff_t{p.Width} * p.Height, color);
}

void TovBitmap::FillRect(const TRect& r, TovColor color) { FillRectPixels(Pixels(), r, color, FAlphaBlend); }

void TovBitmap::SetAlpha(uint8_t alpha) {
  const TovPixels p = Pixels();
  if (p.Bits) RowRoutines().SetAlphaRow(p.Bits, ptrdiff_t{p.Width} * p.Height, alpha);
}

void TovBitmap::CheckAlpha() { FAlphaBlend = HasPartialAlpha(Pixels()); }

void TovBitmap::SetPixel(int32_t x, int32_t y, TovColor color) {
  if (Empty() || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  GdiFlush();
  *PixelPtr(x, y) = color;
}

TovColor TovBitmap::ColorToTovColor(uint32_t color, uint8_t alpha) {
  const uint32_t rgb = static_cast<int32_t>(color) < 0 ? GetSysColor(static_cast<int>(color & 0xFF)) : color;
  return TovColorFromColorRef(rgb, alpha);
}

TovBitmap* TovBitmap::FindBitmap(HDC dc) {
  if (!gRegistry || !dc) return nullptr;
  for (TovBitmap* bitmap : *gRegistry)
    if (bitmap->FDC == dc) return bitmap;
  return nullptr;
}

// ---- drawing onto device contexts

void TovBitmap::DrawTo(HDC dc, int32_t x, int32_t y) const { DrawTo(dc, x, y, TRect{0, 0, FWidth, FHeight}); }

void TovBitmap::DrawTo(HDC dc, int32_t x, int32_t y, const TRect& source) const {
  DrawToContext(dc, DestRectAt(x, y, source), source);
}

void TovBitmap::DrawTo(HDC dc, const TRect& dest, const TRect& source) const {
  DrawToContext(dc, DestRect(dest), source);
}

void TovBitmap::DrawToContext(HDC dc, const TovDestRect& d, const TRect& s) const {
  if (TovBitmap* target = FindBitmap(dc)) {
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    const TovDestRect moved{d.Left - origin.x, d.Top - origin.y, d.Right - origin.x, d.Bottom - origin.y};
    DrawPixels(Pixels(), target->Pixels(), DrawMode(), moved, s);
    return;
  }
  if (Empty() || RectEmpty(s) || d.Right <= d.Left || d.Bottom <= d.Top || !FitsInt(d)) return;
  const TContextRoutines& routines = ContextRoutines();
  const TDrawToContext draw = FAlphaBlend    ? routines.DrawBlended
                              : FTransparent ? routines.DrawKeyed
                                             : routines.DrawOpaque;
  (this->*draw)(dc, d, s);
}

void TovBitmap::DrawOpaque(HDC dc, const TovDestRect& d, const TRect& s) const {
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, static_cast<int>(d.Left), static_cast<int>(d.Top), static_cast<int>(d.Right - d.Left),
             static_cast<int>(d.Bottom - d.Top), FDC, s.Left, s.Top, RectWidth(s), RectHeight(s), SRCCOPY);
}

// The context's pixels under d go into a temporary bitmap, this bitmap is
// drawn onto it by its own flags (blended, or keyed) and the result goes back.
void TovBitmap::DrawBlended(HDC dc, const TovDestRect& d, const TRect& s) const {
  const int w = static_cast<int>(d.Right - d.Left), h = static_cast<int>(d.Bottom - d.Top);
  const int x = static_cast<int>(d.Left), y = static_cast<int>(d.Top);
  TovBitmap temporary;
  temporary.SetSize(w, h);
  BitBlt(temporary.FDC, 0, 0, w, h, dc, x, y, SRCCOPY);
  DrawTo(temporary, TRect{0, 0, w, h}, s);
  BitBlt(dc, x, y, w, h, temporary.FDC, 0, 0, SRCCOPY);
}

void TovBitmap::DrawKeyedBySystem(HDC dc, const TovDestRect& d, const TRect& s) const {
  GdiFlush();
  foliant::bitmap::TransparentBlt(dc, static_cast<int>(d.Left), static_cast<int>(d.Top), static_cast<int>(d.Right - d.Left),
                 static_cast<int>(d.Bottom - d.Top), FDC, s.Left, s.Top, RectWidth(s), RectHeight(s),
                 RGB(127, 0, 127));
}

// ---- drawing onto other bitmaps

void TovBitmap::DrawTo(TovBitmap& dest, int32_t x, int32_t y) const {
  DrawTo(dest, x, y, TRect{0, 0, FWidth, FHeight});
}

void TovBitmap::DrawTo(TovBitmap& dest, int32_t x, int32_t y, const TRect& source) const {
  DrawPixels(Pixels(), dest.Pixels(), DrawMode(), DestRectAt(x, y, source), source);
}

void TovBitmap::DrawTo(TovBitmap& dest, const TRect& destRect, const TRect& source) const {
  DrawPixels(Pixels(), dest.Pixels(), DrawMode(), DestRect(destRect), source);
}

// ---- assignment

void TovBitmap::Assign(const TovPersistent* source) {
  if (const auto* bitmap = dynamic_cast<const TovBitmap*>(source)) {
    SetSize(bitmap->FWidth, bitmap->FHeight);
    if (Empty()) return;
    const TovPixels from = bitmap->Pixels();
    const TovPixels to = Pixels();
    if (from.Bits && from.Width == to.Width && from.Height == to.Height)
      RowRoutines().CopyRow(from.Bits, to.Bits, ptrdiff_t{to.Width} * to.Height);
    FText = bitmap->FText;
    FTransparent = bitmap->FTransparent;
    FAlphaBlend = bitmap->FAlphaBlend;
    return;
  }
  if (const auto* handle = dynamic_cast<const TovGdiBitmap*>(source)) {
    AssignFromHandle(handle->Handle());
    return;
  }
  if (const auto* graphic = dynamic_cast<const TovGraphic*>(source)) {
    SetSize(graphic->Width(), graphic->Height());
    if (Empty()) return;
    DrawGraphic(*graphic, RECT{0, 0, FWidth, FHeight});
    SetAlpha(255);
    return;
  }
  TovPersistent::Assign(source);
}

void TovBitmap::AssignFromHandle(HBITMAP handle) {
  DIBSECTION section{};
  const int size = handle ? GetObjectA(handle, sizeof section, &section) : 0;
  if (size == 0) return;
  const BITMAP& bm = section.dsBm;
  SetSize(bm.bmWidth, bm.bmHeight);
  if (Empty() || FWidth != bm.bmWidth || FHeight != std::abs(bm.bmHeight)) return;

  if (size == sizeof(DIBSECTION) && bm.bmBitsPixel == 32 && bm.bmBits) {
    // A 32-bit section: its rows as they are, alpha included. The system
    // does not tell whether its rows run top-down, so they are asked for in
    // this bitmap's order.
    BITMAPINFO rows{};
    rows.bmiHeader = FInfo.Header;
    HDC screen = GetDC(nullptr);
    const int copied = GetDIBits(screen, handle, 0, static_cast<UINT>(FHeight), Pixels().Bits, &rows, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (copied != FHeight) throw Exception("Can't read the bitmap's pixels");
    CheckAlpha();
    return;
  }
  HDC memory = CreateCompatibleDC(FDC);
  if (!memory) throw Exception("Can't create compatible DC");
  HGDIOBJ old = SelectObject(memory, handle);
  if (!old) {
    DeleteDC(memory);
    throw Exception("Can't select an object into DC");
  }
  BitBlt(FDC, 0, 0, FWidth, FHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  SetAlpha(255);
}

void TovBitmap::DrawGraphic(const TovGraphic& g, const RECT& r) {
  if (Empty()) return;
  TovBitmap canvas;
  canvas.SetSize(FWidth, FHeight);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  const RECT all{-1, -1, FWidth + 1, FHeight + 1};
  ::FillRect(canvas.FDC, &all, magenta);
  DeleteObject(magenta);
  g.Draw(canvas.FDC, r);
  const TovPixels drawn = canvas.Pixels();
  for (int32_t y = 0; y < FHeight; ++y) {
    const TovColor* row = drawn.PixelPtr(0, y);
    for (int32_t x = 0; x < FWidth; ++x)
      if ((row[x] & 0xFFFFFF) != 0xFF00FF) SetPixel(x, y, row[x]);
  }
}

void TovBitmap::AssignTo(TovPersistent& dest) const {
  auto* target = dynamic_cast<TovGdiBitmap*>(&dest);
  if (!target) {
    TovPersistent::AssignTo(dest);
    return;
  }
  if (Empty()) {
    target->Reset(nullptr);
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader = FInfo.Header;
  void* bits = nullptr;
  HBITMAP handle = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!handle || !bits) {
    if (handle) DeleteObject(handle);
    throw Exception("Can't allocate the DIB handle");
  }
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = memory ? SelectObject(memory, handle) : nullptr;
  if (!old) {
    if (memory) DeleteDC(memory);
    DeleteObject(handle);
    throw Exception(memory ? "Can't select an object into DC" : "Can't create compatible DC");
  }
  DrawTo(memory, 0, 0);
  GdiFlush();
  SelectObject(memory, old);
  DeleteDC(memory);
  target->Reset(handle);
}

}  // namespace foliant::bitmap
