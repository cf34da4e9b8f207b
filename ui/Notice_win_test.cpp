// Where a notice's text and button go in an area, in the notice font.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/Notice.h"

namespace foliant::ui {
namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

TEST(Notice, AColumnOfReadingWidthInTheMiddleOfTheAreaNeverAboveItsMargin) {
  // The font is declared before the DC, so it is destroyed only after DeleteDC at the end of the
  // test, when nothing has it selected any more.
  const TNoticeFont font;
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font.Handle());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  const int line = metrics.tmHeight;
  std::string longText;
  for (int i = 0; i < 100; ++i) longText += "words ";
  // Counts as three lines, since the empty one between the two line breaks takes a line's height
  // too.
  const std::string paragraphs = "First\r\n\r\nThird";

  // Expected widths are the area's less kNoticeMargin on both sides: 400 - 32 = 368 and 200 - 32 =
  // 168. The areas 1000 wide would give 968 but stop at the reading width, 520; an area 32 wide
  // leaves 0, so nothing fits.
  const struct {
    const char* what;
    RECT area;
    std::string text;
    const char* button;
    bool fits;
    int width;      // of the column
    int lines;      // of text, 0: more than one, fewer than the area holds
    bool centred;   // vertically; else at the top margin
  } cases[] = {
      {"too narrow for a column", {0, 0, 32, 200}, "Text", nullptr, false, 0, 0, false},
      {"one line, wide area", {10, 20, 1010, 620}, "Text", nullptr, true, 520, 1, true},
      {"one line and a button", {10, 20, 1010, 620}, "Text", "Read this book", true, 520, 1, true},
      {"three paragraph lines", {0, 0, 400, 300}, paragraphs, "Read", true, 368, 3, true},
      {"more text than the area holds", {5, 5, 205, 55}, longText, nullptr, true, 168, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TNoticePlaces p = PlaceNotice(dc, font.Handle(), c.area, c.text, c.button);
    ASSERT_EQ(p.Fits, c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(Width(p.Text), c.width);
    EXPECT_EQ(p.Text.left - c.area.left, c.area.right - p.Text.right) << "centred across";
    if (c.lines) EXPECT_EQ(Height(p.Text), c.lines * line);
    else EXPECT_GT(Height(p.Text), Height(c.area)) << "the text's whole height, however much shows";
    const int bottom = c.button ? p.Button.bottom : p.Text.bottom;
    // The lowest edge is the button's if there is one, because text and button are centred as one
    // block. The spaces above and below may differ by 1, as an odd remainder cannot be halved.
    if (c.centred)
      EXPECT_LE(std::abs((p.Text.top - c.area.top) - (c.area.bottom - bottom)), 1) << "centred down";
    else
      EXPECT_EQ(p.Text.top, c.area.top + kNoticeMargin);
    if (!c.button) {
      EXPECT_EQ(Width(p.Button), 0);
      continue;
    }
    EXPECT_EQ(p.Button.top, p.Text.bottom + 16) << "a gap below the text";
    EXPECT_EQ(Height(p.Button), line + 12);
    EXPECT_LE(std::abs((p.Button.left - c.area.left) - (c.area.right - p.Button.right)), 1) << "button centred";
    SIZE caption{};
    // The caption has to be measured in the notice font to be comparable with the button's width;
    // the old font goes back so that the DC does not hold this one when deleted.
    SelectObject(dc, font.Handle());
    GetTextExtentPoint32A(dc, c.button, lstrlenA(c.button), &caption);
    SelectObject(dc, old);
    EXPECT_GT(Width(p.Button), caption.cx) << "the caption fits with room on both sides";
  }
  DeleteDC(dc);
}

}  // namespace
}  // namespace foliant::ui
