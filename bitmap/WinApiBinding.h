#pragma once
// Start-up binding of the optional system functions, kept apart from the
// system itself: the system is reached through TovSystemLinker, so that the
// decisions can be checked against any combination of versions and libraries.

#include <cstdint>
#include <mutex>

namespace foliant::bitmap {

struct TovSystemVersion {
  uint32_t PlatformId = 0;  // 2 on the NT platform
  uint32_t MajorVersion = 0;
};

// What the binding asks of the system: its version and libraries by name.
class TovSystemLinker {
 public:
  using Module = void*;
  using Proc = void*;

  virtual ~TovSystemLinker() = default;
  virtual TovSystemVersion Version() = 0;
  virtual Module Load(const char* libraryName) = 0;  // nullptr when it does not load
  virtual Proc Resolve(Module module, const char* functionName) = 0;
  virtual void Free(Module module) = 0;
};

// TransparentBlt is looked for only on a system that is not of major
// version 4 and that is NT or has layered windows or the theme library.
bool ShouldLookForTransparentBlt(bool isMajorVersion4, bool isNTPlatform,
                                 bool layeredWindowsAvailable, bool themeLibraryLoaded);

// The process-wide facts. Construction is the start-up, destruction the
// shutdown; the linker must outlive the object.
class TovWinApi {
 public:
  explicit TovWinApi(TovSystemLinker& linker);
  ~TovWinApi();
  TovWinApi(const TovWinApi&) = delete;
  TovWinApi& operator=(const TovWinApi&) = delete;

  bool IsNTPlatform() const { return FIsNTPlatform; }
  bool IsMajorVersion4() const { return FIsMajorVersion4; }
  bool LayeredWindowsAvailable() const { return FLayeredWindowsAvailable; }
  bool ThemeLibraryLoaded() const;
  bool TransparentBltAvailable() const { return FTransparentBlt != nullptr; }
  // The bound TransparentBlt, nullptr when it is not available.
  TovSystemLinker::Proc TransparentBltProc() const { return FTransparentBlt; }

  // Reference-counted use of "uxtheme.dll", safe from any thread: loaded at
  // the first use, unloaded when the count comes back to 0.
  bool AcquireThemeLibrary();
  void ReleaseThemeLibrary();
  int32_t ThemeLibraryUses() const;

 private:
  TovSystemLinker& FLinker;
  bool FIsNTPlatform = false;
  bool FIsMajorVersion4 = false;
  bool FLayeredWindowsAvailable = false;
  TovSystemLinker::Module FUser32 = nullptr;
  TovSystemLinker::Module FMsimg32 = nullptr;
  TovSystemLinker::Proc FTransparentBlt = nullptr;

  mutable std::mutex FThemeLock;
  int32_t FThemeUses = 0;
  TovSystemLinker::Module FThemeLibrary = nullptr;
};

}  // namespace foliant::bitmap
