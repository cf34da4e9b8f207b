/*
 * Runs TovBitmap against the real Windows GDI and compares exact pixel values, written 0xAARRGGBB.
 * The tests go from making and replacing a surface through pixel access and colour conversion to
 * drawing and, last, assignment. TForeignSurface supplies a context that TovBitmap::FindBitmap
 * does not know, so drawing onto it takes the system route, while drawing onto a bitmap's own
 * context takes the pixel route. Number gives pixels values that tell their position, so a shifted
 * or flipped copy shows. Failing system calls are swapped into the shared SurfaceCalls table for
 * one scope and must be put back before the next surface is made.
 */
#include "bitmap/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace foliant::bitmap {
namespace {

// A 32-bit DIB section in a memory context of its own that is no TovBitmap's:
// the system draws into it, and its pixels can be read back.
class TForeignSurface {
 public:
  // A negative biHeight asks GDI for rows stored from the top; a positive one stores the bottom
  // row first. The section is selected into the context straight away, so system drawing and FBits
  // reach the same memory.
  TForeignSurface(int width, int height, bool topDown = true) : FWidth(width), FHeight(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<TovColor*>(bits);
    FDc = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDc, FBitmap);
    FTopDown = topDown;
  }
  // GDI will not delete a bitmap that is still selected into a context, so the old one goes back
  // first. After Detach both handles are null and nothing is freed here.
  ~TForeignSurface() {
    if (FDc) {
      SelectObject(FDc, FOld);
      DeleteDC(FDc);
    }
    if (FBitmap) DeleteObject(FBitmap);
  }
  HDC dc() const { return FDc; }
  // Hands the bitmap to the caller, who then answers for it. It is deselected first because GDI
  // lets a bitmap be selected into one context at a time, and the receiver may need to select it.
  // FBits is not cleared, so At must not be used once the bitmap has been deleted.
  HBITMAP Detach() {
    SelectObject(FDc, FOld);
    DeleteDC(FDc);
    FDc = nullptr;
    HBITMAP b = FBitmap;
    FBitmap = nullptr;
    return b;
  }
  // (x, y) counted from the top whatever the row order.
  TovColor& At(int x, int y) {
    // GDI may batch drawing calls; without the flush, memory could be read before the drawing has
    // landed.
    GdiFlush();
    // In a bottom-up 2 x 2 section, At(0, 0) is index (2 - 1 - 0) * 2 + 0 = 2, the start of the
    // second row in memory.
    return FBits[(FTopDown ? y : FHeight - 1 - y) * FWidth + x];
  }
  // Writes through At, so pending system drawing lands before the pixels are overwritten and not
  // after.
  void Fill(TovColor c) {
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) At(x, y) = c;
  }

 private:
  int FWidth, FHeight;
  bool FTopDown = true;
  HBITMAP FBitmap = nullptr;
  HDC FDc = nullptr;
  // The bitmap the new context came with, kept so that it can be selected back before the context
  // is deleted.
  HGDIOBJ FOld = nullptr;
  TovColor* FBits = nullptr;
};

// Puts y in the green byte and x in the blue one, with alpha 255: pixel (3, 2) becomes 0xFF000203.
// Values are unique as long as neither side exceeds 256, and none is 0, so they stand out from a
// cleared target.
void Number(TovBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, 0xFF000000u | (y << 8) | x);
}

TEST(BitmapSurfaceTest, IsATopDown32BitSectionInItsOwnRegisteredContext) {
  TovBitmap b;
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.DC(), nullptr);
  b.SetSize(-200, 100);
  ASSERT_FALSE(b.Empty());
  EXPECT_EQ(b.Width(), 200);
  EXPECT_EQ(b.Height(), 100);
  EXPECT_EQ(TovBitmap::FindBitmap(b.DC()), &b);
  EXPECT_EQ(GetCurrentObject(b.DC(), OBJ_BITMAP), b.Handle());

  DIBSECTION section{};
  // For a DIB section GetObject fills the whole DIBSECTION and returns its size; for another kind
  // of bitmap it returns the smaller BITMAP size, so this also proves the kind.
  ASSERT_EQ(GetObjectA(b.Handle(), sizeof section, &section), int(sizeof section));
  EXPECT_EQ(section.dsBmih.biBitCount, 32);
  EXPECT_EQ(section.dsBm.bmBits, b.Bits());

  // What the system draws lands where PixelPtr says, row 0 on top.
  SetPixelV(b.DC(), 7, 3, RGB(1, 2, 3));
  b.Fill(0);
  SetPixelV(b.DC(), 7, 3, RGB(1, 2, 3));
  GdiFlush();
  // RGB(1, 2, 3) is 0x00030201 as a COLORREF but 0x010203 in the section's memory. The alpha byte
  // is masked off, as the test makes no demand on what GDI leaves there.
  EXPECT_EQ(*b.PixelPtr(7, 3) & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(b.ScanLine(3) + 7, b.PixelPtr(7, 3));
}

TEST(BitmapSurfaceTest, SetSizeChangesOnlyForANewNonZeroSize) {
  TovBitmap b;
  b.SetSize(20, 10);
  HBITMAP first = b.Handle();
  HDC firstDC = b.DC();
  b.Fill(0xFF112233);

  // A zero on either side, the current size, and the current size negated. Each must keep the same
  // handle and the last pixel, which a remade surface would lose.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{20, 0}, std::pair{20, 10}, std::pair{-20, -10}}) {
    b.SetSize(w, h);
    EXPECT_EQ(b.Handle(), first) << w << "x" << h;
    EXPECT_EQ(b.Width(), 20);
    EXPECT_EQ(*b.PixelPtr(19, 9), 0xFF112233u);
  }

  b.SetSize(21, 10);
  EXPECT_EQ(b.Width(), 21);
  EXPECT_NE(b.DC(), nullptr);
  EXPECT_EQ(TovBitmap::FindBitmap(b.DC()), &b);
  // Windows may give the new context the handle value of the old one. The lookup of the old value
  // can come back empty only when the two differ.
  if (b.DC() != firstDC) {
    EXPECT_EQ(TovBitmap::FindBitmap(firstDC), nullptr);
  }

  // Destroying a second bitmap must take its own entry out of the registry and leave this one
  // findable.
  HDC last = b.DC();
  {
    TovBitmap other;
    other.SetSize(1, 1);
    EXPECT_EQ(TovBitmap::FindBitmap(other.DC()), &other);
  }
  EXPECT_EQ(TovBitmap::FindBitmap(last), &b);
}

TEST(BitmapSurfaceTest, LeavesTheRegistryWhenDestroyed) {
  auto b = std::make_unique<TovBitmap>();
  b->SetSize(3, 3);
  // Saved before the bitmap goes; afterwards the value serves purely as a lookup key and is not
  // passed to GDI.
  HDC dc = b->DC();
  b.reset();
  EXPECT_EQ(TovBitmap::FindBitmap(dc), nullptr);
}

// Puts failing system calls in place for one test.
class FailingSurfaceCalls {
 public:
  // Copies the whole table, so a test may replace any entry; the destructor restores it even when
  // the scope is left by an exception.
  FailingSurfaceCalls() : FSaved(SurfaceCalls()) {}
  ~FailingSurfaceCalls() { SurfaceCalls() = FSaved; }

 private:
  TovSurfaceCalls FSaved;
};

HBITMAP WINAPI NoSection(HDC, const BITMAPINFO*, UINT, void** bits, HANDLE, DWORD) {
  *bits = nullptr;
  return nullptr;
}
HDC WINAPI NoContext(HDC) { return nullptr; }
HGDIOBJ WINAPI NoSelection(HDC, HGDIOBJ) { return nullptr; }

// Each case starts from a working 8 x 8 surface, so the failure strikes during a resize. The old
// surface must then be gone too, along with its registry entry.
TEST(BitmapSurfaceTest, FailuresRaiseTheirMessageAndLeaveTheBitmapEmpty) {
  struct Case {
    const char* message;
    void (*install)(TovSurfaceCalls&);
  } cases[] = {
      {"Can't allocate the DIB handle", [](TovSurfaceCalls& c) { c.CreateDIBSection = NoSection; }},
      {"Can't create compatible DC", [](TovSurfaceCalls& c) { c.CreateCompatibleDC = NoContext; }},
      {"Can't select an object into DC", [](TovSurfaceCalls& c) { c.SelectObject = NoSelection; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TovBitmap b;
    b.SetSize(8, 8);
    HDC before = b.DC();
    {
      // The inner scope ends before the checks, so the real calls are back when SetSize makes a
      // surface again below.
      FailingSurfaceCalls failing;
      c.install(SurfaceCalls());
      try {
        b.SetSize(16, 16);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.DC(), nullptr);
    EXPECT_EQ(b.Bits(), nullptr);
    EXPECT_EQ(TovBitmap::FindBitmap(before), nullptr);

    // Nothing of an Empty bitmap is touched, and the old size can be made again.
    b.Fill(1);
    b.FillRect({0, 0, 8, 8}, 1);
    b.SetAlpha(1);
    b.SetPixel(0, 0, 1);
    b.CheckAlpha();
    EXPECT_FALSE(b.AlphaBlend());
    // This is the size from before the failure. A bitmap that still remembered it would treat the
    // call as no change and stay Empty.
    b.SetSize(8, 8);
    EXPECT_FALSE(b.Empty());
  }
}

TEST(BitmapPixelTest, SetPixelOnlyInsideAndFillRectClips) {
  TovBitmap b;
  b.SetSize(4, 4);
  b.Fill(0);
  // Unchecked, these three would hit index 4, which is pixel (0, 1), index 16 past the end, and
  // index -1 before the start.
  b.SetPixel(4, 0, 0xFFFFFFFF);
  b.SetPixel(0, 4, 0xFFFFFFFF);
  b.SetPixel(-1, 0, 0xFFFFFFFF);
  b.SetPixel(3, 3, 0xFF123456);
  // Right and bottom are exclusive. Clipped to 4 x 4, this leaves x from 3 to 4 and y from 0 to 1:
  // the single pixel (3, 0), index 3. Pixel (3, 3) is index 15.
  b.FillRect({3, -9, 99, 1}, 0xFFABCDEF);
  std::vector<TovColor> pixels(b.Bits(), b.Bits() + 16);
  std::vector<TovColor> expected(16, 0);
  expected[3] = 0xFFABCDEF;
  expected[15] = 0xFF123456;
  EXPECT_EQ(pixels, expected);

  b.FillRect({-5, -5, 10, 10}, 0xFF00FF00);
  EXPECT_EQ(std::vector<TovColor>(b.Bits(), b.Bits() + 16), std::vector<TovColor>(16, 0xFF00FF00));
}

TEST(BitmapPixelTest, CheckAlphaAndSetAlpha) {
  TovBitmap b;
  b.SetSize(3, 3);
  b.Fill(0xFF000000);
  b.SetPixel(1, 1, 0x00FFFFFF);
  // The flag is switched on first to show that CheckAlpha also clears it: the alphas here are just
  // 255 and 0, neither strictly between.
  b.SetAlphaBlend(true);
  b.CheckAlpha();
  EXPECT_FALSE(b.AlphaBlend());
  b.SetPixel(2, 2, 0x80FFFFFF);
  b.CheckAlpha();
  EXPECT_TRUE(b.AlphaBlend());
  // Replaces the alpha byte and leaves the colour as it is, without scaling it: 0x00FFFFFF becomes
  // 0x40FFFFFF.
  b.SetAlpha(0x40);
  EXPECT_EQ(*b.PixelPtr(1, 1), 0x40FFFFFFu);
  EXPECT_EQ(*b.PixelPtr(0, 0), 0x40000000u);
}

TEST(BitmapPixelTest, ColorToTovColorReordersAndLooksUpSystemColours) {
  // Red sits in the low byte of a system colour and moves to bits 16 to 23, so 0x0000FF gives
  // 0xFFFF0000.
  EXPECT_EQ(TovBitmap::ColorToTovColor(0x0000FF, 255), 0xFFFF0000u);
  EXPECT_EQ(TovBitmap::ColorToTovColor(0x0000FF, 128), 0x80FF0000u);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(TovBitmap::ColorToTovColor(0x80000000u | COLOR_BTNFACE, 255),
            0xFF000000u | GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face));
}

TEST(BitmapDrawTest, OntoABitmapsContextGoesThroughItsPixelsAndWindowOrigin) {
  TovBitmap source, dest;
  source.SetSize(4, 4);
  Number(source);
  dest.SetSize(6, 6);
  dest.Fill(0xFF0000FF);
  SetWindowOrgEx(dest.DC(), 5, 3, nullptr);
  source.DrawTo(dest.DC(), 6, 4);  // logical (6, 4) is pixel (1, 1)
  // The 4 x 4 source covers pixels 1 to 4 both ways, so the corners (0, 0) and (5, 5) keep the
  // background.
  EXPECT_EQ(*dest.PixelPtr(0, 0), 0xFF0000FFu);
  EXPECT_EQ(*dest.PixelPtr(1, 1), *source.PixelPtr(0, 0));
  EXPECT_EQ(*dest.PixelPtr(4, 4), *source.PixelPtr(3, 3));
  EXPECT_EQ(*dest.PixelPtr(5, 5), 0xFF0000FFu);

  // The source's flags choose the mode.
  SetWindowOrgEx(dest.DC(), 0, 0, nullptr);
  source.Fill(0x80FF0000);
  source.SetAlphaBlend(true);
  dest.Fill(0xFF0000FF);
  source.DrawTo(dest.DC(), 0, 0);
  TovColor expected = 0xFF0000FF;
  // The expected value comes from the same row routine, so this checks that blending was chosen,
  // not its arithmetic.
  RowRoutines().BlendRow(source.Bits(), &expected, 1);
  EXPECT_EQ(*dest.PixelPtr(2, 2), expected);
}

TEST(BitmapDrawTest, OntoAnotherBitmapWholeAndFromASourceRectangle) {
  TovBitmap source, dest;
  source.SetSize(10, 10);
  Number(source);
  dest.SetSize(10, 10);
  dest.Fill(0);
  // Source pixel (3, 2) lands on (0, 0) and (9, 9) on (6, 7), so columns from 7 and rows from 8
  // stay untouched.
  source.DrawTo(dest, -3, -2);
  EXPECT_EQ(*dest.PixelPtr(0, 0), *source.PixelPtr(3, 2));
  EXPECT_EQ(*dest.PixelPtr(6, 7), *source.PixelPtr(9, 9));
  EXPECT_EQ(*dest.PixelPtr(7, 0), 0u);
  EXPECT_EQ(*dest.PixelPtr(0, 8), 0u);

  dest.Fill(0);
  source.DrawTo(dest, 1, 1, {-1, 0, 9, 10});  // partly outside the source: nothing
  // Numbered pixels are never 0, so a source rectangle that was clipped instead of refused would
  // lower this count.
  EXPECT_EQ(std::count(dest.Bits(), dest.Bits() + 100, 0u), 100);

  // Pixel 2 still takes source pixel 0, and 3 takes source pixel 1. Scaling by x * 2 / 4 would
  // already give 1 at 2, so a change of rounding in the stretch shows here.
  source.DrawTo(dest, {0, 0, 4, 4}, {0, 0, 2, 2});  // stretched
  EXPECT_EQ(*dest.PixelPtr(2, 2), *source.PixelPtr(0, 0));
  EXPECT_EQ(*dest.PixelPtr(3, 3), *source.PixelPtr(1, 1));
}

// Onto a context that is no bitmap's, in each mode, with alpha bytes that
// show whether the composition kept to its rule.
TEST(BitmapDrawTest, OntoASystemContextInEachMode) {
  TovBitmap source;
  source.SetSize(4, 1);
  // The first two pixels hold the key colour 7F007F with alpha 0 and 255, and both must be
  // skipped. The third is one step of blue away from the key and must be drawn. Opaque mode copies
  // alpha bytes unchanged; keyed mode is expected to leave 255.
  const TovColor pixels[4] = {0x007F007F, 0xFF7F007F, 0x807F0080, 0x40123456};
  for (int x = 0; x < 4; ++x) source.SetPixel(x, 0, pixels[x]);
  const TovColor under = 0xFF0000FF;

  struct Case {
    const char* name;
    bool alphaBlend, transparent;
    std::vector<TovColor> expected;
  } cases[] = {
      {"opaque", false, false, {0x007F007F, 0xFF7F007F, 0x807F0080, 0x40123456}},
      {"keyed", false, true, {under, under, 0xFF7F0080, 0xFF123456}},
      {"blended", true, true, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty list means the values are worked out with BlendRow. That case sets both flags, so
    // it also shows that blending takes precedence over the colour key.
    if (c.expected.empty()) {
      for (TovColor p : pixels) {
        TovColor d = under;
        RowRoutines().BlendRow(&p, &d, 1);
        c.expected.push_back(d);
      }
    }
    // Two pixels wider than the source, which is drawn at x = 1, so pixels 0 and 5 reveal drawing
    // beyond either end.
    TForeignSurface target(6, 1);
    target.Fill(under);
    source.SetAlphaBlend(c.alphaBlend);
    source.SetTransparent(c.transparent);
    source.DrawTo(target.dc(), 1, 0);
    std::vector<TovColor> got;
    for (int x = 1; x < 5; ++x) got.push_back(target.At(x, 0));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(target.At(0, 0), under);
    EXPECT_EQ(target.At(5, 0), under);
  }
}

TEST(BitmapDrawTest, SystemColourKeyIsUsedOnlyWhereItIgnoresAlpha) {
  // Where the system's TransparentBlt compares the alpha byte too (as some
  // do), keyed drawing must not rely on it; the previous test holds either way.
  if (!KeyedDrawUsesTransparentBlt()) GTEST_SKIP() << "keyed drawing goes through a temporary bitmap here";
  TovBitmap source;
  source.SetSize(2, 1);
  // Both pixels hold the key colour but differ in alpha. A comparison that included alpha could
  // match one at most and would draw the other over the blue.
  source.SetPixel(0, 0, 0xFF7F007F);
  source.SetPixel(1, 0, 0x007F007F);
  TForeignSurface target(2, 1);
  target.Fill(0xFF0000FF);
  source.DrawKeyedBySystem(target.dc(), {0, 0, 2, 1}, {0, 0, 2, 1});
  EXPECT_EQ(target.At(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(target.At(1, 0) & 0xFFFFFF, 0x0000FFu);
}

TEST(BitmapDrawTest, OpaqueStretchOntoASystemContext) {
  TovBitmap source;
  source.SetSize(2, 2);
  Number(source);
  TForeignSurface target(4, 4);
  target.Fill(0);
  source.DrawTo(target.dc(), {0, 0, 4, 4}, {0, 0, 2, 2});
  EXPECT_EQ(target.At(0, 0), *source.PixelPtr(0, 0));
  EXPECT_EQ(target.At(3, 3), *source.PixelPtr(1, 1));
}

TEST(BitmapAssignTest, FromAnotherBitmapCopiesPixelsTextAndFlags) {
  TovBitmap source, dest;
  source.SetSize(3, 2);
  Number(source);
  source.SetText("caption");
  // One flag is set and the other left off, so copying them crosswise would fail the checks below.
  source.SetTransparent(true);
  dest.Assign(&source);
  EXPECT_EQ(dest.Width(), 3);
  EXPECT_EQ(dest.Height(), 2);
  EXPECT_EQ(std::vector<TovColor>(dest.Bits(), dest.Bits() + 6), std::vector<TovColor>(source.Bits(), source.Bits() + 6));
  EXPECT_EQ(dest.Text(), "caption");
  EXPECT_TRUE(dest.Transparent());
  EXPECT_FALSE(dest.AlphaBlend());
}

TEST(BitmapAssignTest, From32BitSectionsRowByRowInEitherOrder) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    TForeignSurface surface(2, 2, topDown);
    surface.At(0, 0) = 0xFF000001;
    surface.At(1, 0) = 0x80000002;
    surface.At(0, 1) = 0x00000003;
    surface.At(1, 1) = 0xFF000004;
    TovGdiBitmap handle(surface.Detach());
    TovBitmap b;
    b.Assign(&handle);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 2);
    // The bottom-up section stores its rows as 3, 4, 1, 2; a straight block copy would give that
    // order here. The alpha bytes must arrive unchanged, the 0 included.
    EXPECT_EQ(std::vector<TovColor>(b.Bits(), b.Bits() + 4),
              (std::vector<TovColor>{0xFF000001, 0x80000002, 0x00000003, 0xFF000004}));
    EXPECT_TRUE(b.AlphaBlend());  // alpha 128 is there
  }
}

TEST(BitmapAssignTest, FromOtherBitmapsThroughTheSystemMadeOpaque) {
  HDC screen = GetDC(nullptr);
  // Made from the screen's context because a new memory context holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP ddb = CreateCompatibleBitmap(screen, 3, 2);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, ddb);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixelV(memory, x, y, RGB(10 * x, 20 * y, 30));
  // Deselected before the handle is passed on, so that it can be selected into another context.
  SelectObject(memory, old);
  DeleteDC(memory);

  TovGdiBitmap handle(ddb);
  TovBitmap b;
  b.Assign(&handle);
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(*b.PixelPtr(0, 0), 0xFF00001Eu);
  // Pixel (2, 1) was drawn as RGB(20, 20, 30), which is 0x14141E, with alpha made 255.
  EXPECT_EQ(*b.PixelPtr(2, 1), 0xFF14141Eu);
}

TEST(BitmapAssignTest, FromAMetafileOverTheMagentaKey) {
  // A frame of 10 x 10 screen pixels, in hundredths of a millimetre.
  HDC screen = GetDC(nullptr);
  // An inch is 2540 of these units, so at 96 dots per inch ten pixels give 10 * 2540 / 96, rounded
  // to 265. The picture must turn that back into 10 pixels.
  const RECT frame{0, 0, MulDiv(10, 2540, GetDeviceCaps(screen, LOGPIXELSX)),
                   MulDiv(10, 2540, GetDeviceCaps(screen, LOGPIXELSY))};
  HDC recorder = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT area{0, 0, 10, 10}, part{0, 0, 5, 10};
  // Magenta in the picture stands for "nothing here" in the bitmap.
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(recorder, &area, magenta);
  FillRect(recorder, &part, red);
  DeleteObject(red);
  DeleteObject(magenta);
  // Closing the recording also ends its context, so recorder needs no DeleteDC.
  TovMetafile picture(CloseEnhMetaFile(recorder));
  ASSERT_EQ(picture.Width(), 10);
  ASSERT_EQ(picture.Height(), 10);

  TovBitmap b;
  b.SetSize(10, 10);
  // The size already matches the picture, so the old pixels can survive under its magenta half.
  // Alpha 0 makes it visible that the result is raised to 255.
  b.Fill(0x00123456);
  b.Assign(&picture);
  EXPECT_EQ(*b.PixelPtr(0, 0), 0xFFFF0000u);
  EXPECT_EQ(*b.PixelPtr(4, 9), 0xFFFF0000u);
  EXPECT_EQ(*b.PixelPtr(5, 0), 0xFF123456u);  // magenta kept the old pixel; alpha made 255
  EXPECT_EQ(*b.PixelPtr(9, 9), 0xFF123456u);
}

TEST(BitmapAssignTest, ToABitmapHandleAsA32BitSection) {
  TovBitmap b;
  b.SetSize(3, 2);
  Number(b);
  // A half-transparent pixel, so that the round trip below fails if alpha is blended in or lost on
  // either leg.
  b.SetPixel(1, 1, 0x80654321);
  TovGdiBitmap handle;
  handle.Assign(&b);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectA(handle.Handle(), sizeof section, &section), int(sizeof section));
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(handle.Width(), 3);
  EXPECT_EQ(handle.Height(), 2);

  TovBitmap back;
  back.Assign(&handle);
  EXPECT_EQ(std::vector<TovColor>(back.Bits(), back.Bits() + 6), std::vector<TovColor>(b.Bits(), b.Bits() + 6));
}

// Overrides nothing but the class name, so assignment to and from it falls to what TovPersistent
// does.
class TUnrelated : public TovPersistent {
 public:
  const char* ClassName() const override { return "TUnrelated"; }
};

// Covers refusal with the bitmap as target and as source. The message names the source first, then
// the target, and a null source is called nil.
TEST(BitmapAssignTest, AnythingElseIsRefused) {
  TovBitmap b;
  b.SetSize(2, 2);
  TUnrelated other;
  TovMetafile picture(nullptr);
  struct Case {
    std::function<void()> assign;
    const char* message;
  } cases[] = {
      {[&] { b.Assign(&other); }, "Cannot assign a TUnrelated to a TovBitmap"},
      {[&] { b.Assign(nullptr); }, "Cannot assign a nil to a TovBitmap"},
      {[&] { picture.Assign(&b); }, "Cannot assign a TovBitmap to a TovMetafile"},
      {[&] { other.Assign(&b); }, "Cannot assign a TovBitmap to a TUnrelated"},
  };
  for (const Case& c : cases) {
    try {
      c.assign();
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace foliant::bitmap
