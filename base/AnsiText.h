#pragma once
// Wide text and the system's ANSI code page, both ways (Windows only).
// Characters that the code page lacks become its default character, never a
// look-alike: a name must not turn into another name on the way.

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

namespace foliant {

std::string WideToAnsi(std::wstring_view Text);
std::wstring AnsiToWide(std::string_view Text);
// UTF-8, every character kept (an unpaired surrogate becomes U+FFFD).
std::string WideToUtf8(std::wstring_view Text);

// The characters of a BSTR; a null BSTR is empty.
inline std::wstring_view BstrView(BSTR Text) { return {Text ? Text : L"", SysStringLen(Text)}; }

}  // namespace foliant
