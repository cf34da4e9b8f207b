#pragma once
// Colours, fonts and cursors of the form layer.

#include <windows.h>

#include <cstdint>
#include <string>

namespace foliant::ui {

// 0x00BBGGRR, or a system colour: 0x80000000 with the COLOR_ index.
using TColor = uint32_t;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;

COLORREF ColorToRGB(TColor color);

// Fills rect with the colour through a brush of its own.
void FillRectColor(HDC dc, const RECT& rect, TColor color);

// A solid brush of one colour, made on demand and made anew when another
// colour is asked for; freed with the object.
class TBrush {
 public:
  TBrush() = default;
  TBrush(const TBrush&) = delete;
  TBrush& operator=(const TBrush&) = delete;
  ~TBrush();

  HBRUSH Handle(TColor color);

 private:
  TColor FColor = 0;
  HBRUSH FHandle = nullptr;
};

// A font described by name and point size; the handle is made on demand at
// the screen's resolution and freed with the object.
class TFont {
 public:
  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  ~TFont();

  const std::string& Name() const { return FName; }
  int Size() const { return FSize; }
  void Assign(const std::string& name, int points);
  // Height in pixels as a LOGFONT wants it: negative character height.
  int Height() const;
  HFONT Handle();

 private:
  std::string FName = "Tahoma";
  int FSize = 8;
  HFONT FHandle = nullptr;
};

enum class TCursor { crDefault, crArrow, crIBeam, crCross, crHandPoint, crHourGlass, crSizeAll };

// The system cursor for a cursor value; crDefault is the standard arrow.
HCURSOR CursorHandle(TCursor cursor);

}  // namespace foliant::ui
