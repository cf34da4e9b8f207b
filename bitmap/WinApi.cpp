/*
 * Joins TovWinApi to the real Windows loader calls and keeps one process-wide instance of it. The
 * free functions all go through WinApi(), so whichever runs first causes the version query and the
 * library loads. After that only the theme library's use count and loaded state can change.
 */
#include "bitmap/WinApi.h"

namespace foliant::bitmap {

namespace {

class TWindowsLinker : public TovSystemLinker {
 public:
  TovSystemVersion Version() override {
    OSVERSIONINFOA info{};  // the 148-byte block
    // GetVersionExA tells by this size which structure it was given, and fails when it is not set.
    info.dwOSVersionInfoSize = sizeof info;
    // A failed query reports platform 0 and major version 0, so neither the NT nor the version 4
    // fact holds.
    if (!GetVersionExA(&info)) return {};
    return {info.dwPlatformId, info.dwMajorVersion};
  }
  Module Load(const char* name) override { return LoadLibraryA(name); }
  Proc Resolve(Module module, const char* name) override {
    return reinterpret_cast<Proc>(GetProcAddress(static_cast<HMODULE>(module), name));
  }
  void Free(Module module) override { FreeLibrary(static_cast<HMODULE>(module)); }
};

using TTransparentBlt = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

}  // namespace

TovWinApi& WinApi() {
  // The linker is made first, so it is destroyed after the binding's shutdown.
  static TWindowsLinker linker;
  static TovWinApi api(linker);
  return api;
}

namespace {
[[maybe_unused]] TovWinApi& kBoundAtStartUp = WinApi();
}  // namespace

bool IsNTPlatform() { return WinApi().IsNTPlatform(); }
bool IsMajorVersion4() { return WinApi().IsMajorVersion4(); }
bool LayeredWindowsAvailable() { return WinApi().LayeredWindowsAvailable(); }
bool ThemeLibraryLoaded() { return WinApi().ThemeLibraryLoaded(); }
bool TransparentBltAvailable() { return WinApi().TransparentBltAvailable(); }

BOOL TransparentBlt(HDC dest, int destX, int destY, int destWidth, int destHeight, HDC source,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight, UINT transparent) {
  // The binding stores an untyped pointer; the type cast to here must match the system function's
  // parameters and calling convention.
  const auto bound = reinterpret_cast<TTransparentBlt>(WinApi().TransparentBltProc());
  if (!bound) return FALSE;
  return bound(dest, destX, destY, destWidth, destHeight, source, sourceX, sourceY, sourceWidth,
               sourceHeight, transparent);
}

bool AcquireThemeLibrary() { return WinApi().AcquireThemeLibrary(); }
void ReleaseThemeLibrary() { WinApi().ReleaseThemeLibrary(); }

}  // namespace foliant::bitmap
