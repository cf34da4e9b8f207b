/*
 * Checks the binding against the running Windows system: the start-up facts, a real TransparentBlt
 * call and the theme library's count. The tests share the one WinApi() object, so a test that
 * acquires the theme library must release it again.
 */
#include "bitmap/WinApi.h"

#include <gtest/gtest.h>

namespace foliant::bitmap {
namespace {

TEST(WinApiTest, BindsTransparentBltOnThisSystem) {
  EXPECT_TRUE(IsNTPlatform());
  EXPECT_FALSE(IsMajorVersion4());
  EXPECT_TRUE(LayeredWindowsAvailable());
  EXPECT_TRUE(ThemeLibraryLoaded());
  ASSERT_TRUE(TransparentBltAvailable());
  // GetModuleHandleA finds only modules already loaded, so a match also shows that the binding
  // holds msimg32.dll.
  EXPECT_EQ(WinApi().TransparentBltProc(),
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("msimg32.dll"), "TransparentBlt")));
}

// The bound function is the system's: it copies a 24-bit bitmap but for its
// key-coloured pixel.
TEST(WinApiTest, CallsTheBoundTransparentBlt) {
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen), dest = CreateCompatibleDC(screen);
  HBITMAP sourceBitmap = CreateCompatibleBitmap(screen, 2, 1), destBitmap = CreateCompatibleBitmap(screen, 2, 1);
  ReleaseDC(nullptr, screen);
  // The previous objects are kept to be selected back at the end, since a bitmap should not be
  // deleted while selected into a device context.
  HGDIOBJ oldSource = SelectObject(source, sourceBitmap), oldDest = SelectObject(dest, destBitmap);
  SetPixelV(source, 0, 0, RGB(127, 0, 127));
  SetPixelV(source, 1, 0, RGB(10, 20, 30));
  SetPixelV(dest, 0, 0, RGB(1, 2, 3));
  SetPixelV(dest, 1, 0, RGB(1, 2, 3));

  // The qualified name selects this unit's wrapper, not the global function of the same name.
  EXPECT_TRUE(foliant::bitmap::TransparentBlt(dest, 0, 0, 2, 1, source, 0, 0, 2, 1, RGB(127, 0, 127)));
  EXPECT_EQ(GetPixel(dest, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dest, 1, 0), RGB(10, 20, 30));

  SelectObject(source, oldSource);
  SelectObject(dest, oldDest);
  DeleteObject(sourceBitmap);
  DeleteObject(destBitmap);
  DeleteDC(source);
  DeleteDC(dest);
}

TEST(WinApiTest, ThemeLibraryStaysLoadedWhileUsed) {
  // Compared relative to this starting value, as the count belongs to the whole process.
  const int32_t uses = WinApi().ThemeLibraryUses();
  EXPECT_GE(uses, 1);  // start-up's own use
  EXPECT_TRUE(AcquireThemeLibrary());
  EXPECT_TRUE(AcquireThemeLibrary());
  EXPECT_EQ(WinApi().ThemeLibraryUses(), uses + 2);
  ReleaseThemeLibrary();
  ReleaseThemeLibrary();
  EXPECT_EQ(WinApi().ThemeLibraryUses(), uses);
  EXPECT_TRUE(ThemeLibraryLoaded());
  EXPECT_NE(GetModuleHandleA("uxtheme.dll"), nullptr);
}

}  // namespace
}  // namespace foliant::bitmap
