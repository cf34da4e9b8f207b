/*
 * Settles at construction which optional system functions can be used, going through the linker
 * for every system call. The version, layered windows and theme library facts come first, because
 * together they decide whether msimg32.dll is loaded at all. Afterwards only the theme library's
 * count and handle change, both under FThemeLock.
 */
#include "bitmap/WinApiBinding.h"

namespace foliant::bitmap {

bool ShouldLookForTransparentBlt(bool isMajorVersion4, bool isNTPlatform,
                                 bool layeredWindowsAvailable, bool themeLibraryLoaded) {
  if (isMajorVersion4) return false;
  return isNTPlatform || layeredWindowsAvailable || themeLibraryLoaded;
}

TovWinApi::TovWinApi(TovSystemLinker& linker) : FLinker(linker) {
  const TovSystemVersion version = FLinker.Version();
  FIsNTPlatform = version.PlatformId == 2;
  FIsMajorVersion4 = version.MajorVersion == 4;

  FUser32 = FLinker.Load("user32.dll");
  if (FUser32) FLayeredWindowsAvailable = FLinker.Resolve(FUser32, "SetLayeredWindowAttributes") != nullptr;

  // Start-up's own use, held until shutdown unless released earlier; it must precede the test
  // below, which reads ThemeLibraryLoaded().
  AcquireThemeLibrary();

  if (ShouldLookForTransparentBlt(FIsMajorVersion4, FIsNTPlatform, FLayeredWindowsAvailable,
                                  ThemeLibraryLoaded())) {
    FMsimg32 = FLinker.Load("msimg32.dll");
    if (FMsimg32) FTransparentBlt = FLinker.Resolve(FMsimg32, "TransparentBlt");
  }
}

TovWinApi::~TovWinApi() {
  FTransparentBlt = nullptr;
  if (FMsimg32) FLinker.Free(FMsimg32);
  if (FUser32) FLinker.Free(FUser32);
  while (ThemeLibraryUses() > 0) ReleaseThemeLibrary();
}

bool TovWinApi::ThemeLibraryLoaded() const {
  std::lock_guard<std::mutex> lock(FThemeLock);
  return FThemeLibrary != nullptr;
}

bool TovWinApi::AcquireThemeLibrary() {
  std::lock_guard<std::mutex> lock(FThemeLock);
  // Counted even when the load fails, so a call that returned false still needs its
  // ReleaseThemeLibrary().
  ++FThemeUses;
  if (!FThemeLibrary) FThemeLibrary = FLinker.Load("uxtheme.dll");
  return FThemeLibrary != nullptr;
}

void TovWinApi::ReleaseThemeLibrary() {
  std::lock_guard<std::mutex> lock(FThemeLock);
  // A surplus release leaves the count at 0, so the next acquire counts from 1 again.
  if (FThemeUses > 0) --FThemeUses;
  if (FThemeLibrary && FThemeUses == 0) {
    FLinker.Free(FThemeLibrary);
    FThemeLibrary = nullptr;
  }
}

int32_t TovWinApi::ThemeLibraryUses() const {
  std::lock_guard<std::mutex> lock(FThemeLock);
  return FThemeUses;
}

}  // namespace foliant::bitmap
