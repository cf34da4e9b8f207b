#pragma once
// The optional system functions bound at start-up, and the facts that decided
// them. Everything here is settled before any window exists.

#include <windows.h>

#include "bitmap/WinApiBinding.h"

namespace foliant::bitmap {

// The process-wide binding, made at the first call (the unit's start-up) and
// undone when the program ends.
TovWinApi& WinApi();

bool IsNTPlatform();
bool IsMajorVersion4();
bool LayeredWindowsAvailable();
bool ThemeLibraryLoaded();
bool TransparentBltAvailable();

// The system's TransparentBlt through its bound reference; call it only when
// TransparentBltAvailable(). Returns FALSE when it is not bound.
BOOL TransparentBlt(HDC dest, int destX, int destY, int destWidth, int destHeight, HDC source,
                    int sourceX, int sourceY, int sourceWidth, int sourceHeight, UINT transparent);

bool AcquireThemeLibrary();
void ReleaseThemeLibrary();

}  // namespace foliant::bitmap
