#pragma once
// The screen's logical pixels per inch (Windows only).

namespace foliant {

enum class TScreenAxis { Horizontal, Vertical };

int ScreenPixelsPerInch(TScreenAxis Axis = TScreenAxis::Vertical);

}  // namespace foliant
