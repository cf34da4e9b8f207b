#pragma once
// TovBitmap: an off-screen 32-bit surface. A top-down DIB section selected
// into a memory device context of its own, so that the system can draw into
// it while its pixels stay directly addressable. It draws itself onto device
// contexts and onto other bitmaps by opaque copy, alpha blending or colour
// key, stretching by nearest neighbour.

#include <windows.h>

#include <string>

#include "bitmap/Draw.h"
#include "bitmap/Graphic.h"

namespace foliant::bitmap {

class TovBitmap : public TovPersistent {
 public:
  TovBitmap();
  ~TovBitmap() override;
  TovBitmap(const TovBitmap&) = delete;
  TovBitmap& operator=(const TovBitmap&) = delete;

  const char* ClassName() const override { return "TovBitmap"; }

  // Negative sizes count as their absolute values; a 0 or the current size
  // changes nothing. A new surface's pixels are not initialised. Raises
  // "Can't allocate the DIB handle", "Can't create compatible DC" or
  // "Can't select an object into DC", leaving the bitmap Empty.
  void SetSize(int32_t width, int32_t height);
  bool Empty() const { return FHandle == nullptr; }

  void Fill(TovColor color);
  // Clipped to the bitmap; blended when this bitmap's AlphaBlend is set.
  void FillRect(const TRect& r, TovColor color);
  void SetAlpha(uint8_t alpha);
  // AlphaBlend := whether any pixel's alpha lies strictly between 0 and 255.
  void CheckAlpha();
  void SetPixel(int32_t x, int32_t y, TovColor color);
  TovColor* ScanLine(int32_t row) const { return PixelPtr(0, row); }
  TovColor* PixelPtr(int32_t x, int32_t y) const {
    return FBits + (static_cast<ptrdiff_t>(y) * FWidth + x);
  }

  // Onto a device context. A context of a TovBitmap is drawn into by the
  // pixel routines (after its window origin); any other by the system.
  void DrawTo(HDC dc, int32_t x, int32_t y) const;
  void DrawTo(HDC dc, int32_t x, int32_t y, const TRect& source) const;
  void DrawTo(HDC dc, const TRect& dest, const TRect& source) const;
  // Onto another bitmap; this bitmap's flags choose the mode.
  void DrawTo(TovBitmap& dest, int32_t x, int32_t y) const;
  void DrawTo(TovBitmap& dest, int32_t x, int32_t y, const TRect& source) const;
  void DrawTo(TovBitmap& dest, const TRect& destRect, const TRect& source) const;

  // From a TovBitmap, a TovGdiBitmap (a 32-bit DIB section pixel by pixel,
  // anything else through the system) or any other TovGraphic (drawn over a
  // magenta key, then made opaque).
  void Assign(const TovPersistent* source) override;
  // Into a TovGdiBitmap: it becomes a 32-bit DIB section of this size with
  // this bitmap drawn on it.
  void AssignTo(TovPersistent& dest) const override;

  // Draws g stretched into r over a magenta background and takes every pixel
  // that is not exactly magenta.
  void DrawGraphic(const TovGraphic& g, const RECT& r);

  // A colour of the system, 0x00BBGGRR or a system colour index with the top
  // bit set, with the given alpha.
  static TovColor ColorToTovColor(uint32_t color, uint8_t alpha);

  // The bitmap whose device context is dc, or nullptr.
  static TovBitmap* FindBitmap(HDC dc);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  TovColor* Bits() const { return FBits; }
  HBITMAP Handle() const { return FHandle; }
  HDC DC() const { return FDC; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value) { FAlphaBlend = value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& value) { FText = value; }

  // The pixels as plain memory, after any pending drawing of the system has
  // landed; empty while the bitmap is Empty.
  TovPixels Pixels() const;
  TovDrawMode DrawMode() const { return DrawModeOf(FAlphaBlend, FTransparent); }

  // Drawing onto a context that is not a bitmap's (the routines chosen at start-up).
  void DrawOpaque(HDC dc, const TovDestRect& d, const TRect& s) const;
  void DrawBlended(HDC dc, const TovDestRect& d, const TRect& s) const;
  void DrawKeyedBySystem(HDC dc, const TovDestRect& d, const TRect& s) const;

 private:
  void DrawToContext(HDC dc, const TovDestRect& d, const TRect& s) const;
  void FreeSurface();
  void AssignFromHandle(HBITMAP handle);

  TovColor* FBits = nullptr;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::string FText;
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[1];
  } FInfo{};
  HBITMAP FHandle = nullptr;
  HDC FDC = nullptr;
  bool FAlphaBlend = false;
  bool FTransparent = false;
};

// The system calls that make a surface. Tests put failing ones in their
// place to see the bitmap's failure handling; nothing else changes them.
struct TovSurfaceCalls {
  HBITMAP(WINAPI* CreateDIBSection)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);
  HDC(WINAPI* CreateCompatibleDC)(HDC);
  HGDIOBJ(WINAPI* SelectObject)(HDC, HGDIOBJ);
};
TovSurfaceCalls& SurfaceCalls();

// Whether colour-key drawing onto a system context goes through the system's
// TransparentBlt (decided once at start-up) rather than a temporary bitmap.
bool KeyedDrawUsesTransparentBlt();

}  // namespace foliant::bitmap
