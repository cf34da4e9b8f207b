#pragma once
// What a window shows where its content cannot show: a text, and perhaps a
// button below it, in one font and one layout for every such notice: a
// column of reading width, centred in the area with a margin to its edges,
// the text's lines and the button together in its middle (never above the
// margin).

#include <windows.h>

#include <string>

namespace foliant::ui {

// How a notice's text is drawn and measured.
constexpr UINT kNoticeTextFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
// The distance kept to the area's edges.
constexpr int kNoticeMargin = 16;

// The font the system uses for message boxes; the stock GUI font when the
// system will not say. Freed with the object.
class TNoticeFont {
 public:
  TNoticeFont();
  ~TNoticeFont();
  TNoticeFont(const TNoticeFont&) = delete;
  TNoticeFont& operator=(const TNoticeFont&) = delete;

  HFONT Handle() const;

 private:
  HFONT FOwn = nullptr;
};

struct TNoticePlaces {
  bool Fits = false;  // false: the area is too narrow for a column; nothing placed
  RECT Text{};        // all the text's lines
  RECT Button{};      // below them; empty without a button
};

// Where the text and the button (when ButtonCaption is not null) of a
// notice in Font go inside Area, measured on Dc.
TNoticePlaces PlaceNotice(HDC Dc, HFONT Font, const RECT& Area, const std::string& Text, const char* ButtonCaption);

}  // namespace foliant::ui
