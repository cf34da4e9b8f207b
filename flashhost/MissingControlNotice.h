#pragma once
// What a host whose control could not be created tells: a text drawn in its
// own area, and one line for the debug log.

#include <windows.h>

#include <string>

namespace foliant::flashhost {

// "Control {class id} not created: HRESULT 0x80040154 (the system's text)".
std::string ControlCreateFailureLine(const GUID& ClassId, HRESULT Error);

// Fills Area with Back and draws Text in it as every notice is laid out
// (ui/Notice.h), in the window text colour. Nothing is drawn into an area
// too small to hold a line.
void DrawMissingControlNotice(HDC Dc, const RECT& Area, COLORREF Back, const std::string& Text);

}  // namespace foliant::flashhost
