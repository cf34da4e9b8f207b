#pragma once
// Text rules of the URL binding: how a name the movie asks for is taken
// apart. Narrow strings throughout (the system code page); nothing here
// touches files or the platform.

#include <string>
#include <string_view>

#include "base/NarrowText.h"  // LowerAscii, ReplaceAll

namespace foliant::movie::binding {

// The text before the last "."; the name itself when it has none.
std::string StripExtension(std::string_view Name);

// The six escapes the binding knows, in lower case, decoded in order:
// %3f ? , %3d = , %26 & , %20 blank, %2d - , %2f /.
std::string DecodeNameEscapes(std::string Text);

// Lower case, escapes decoded, cut before the first "&" or "?", then the
// text behind the last "/", ":", "|" or "\".
std::string ItemNameOf(std::string_view Name);

// True when the name holds one of the file extensions the binding serves,
// as a case-sensitive substring anywhere in it.
bool HasAcceptedExtension(std::string_view Name);

// The form in which a name is looked for on disk: lower case, escapes
// decoded, "file://" and then one leading "/" dropped, "/" to "\" and "|"
// to ":", cut before the first "&" or "?".
std::string NormalisedLocalName(std::string_view Name);

// True for a path that Windows would send to another machine or to a device
// rather than to a local folder: it begins with two separators, "\\" or "/"
// in any mix (\\host\share, \\?\..., \\.\pipe\..., //host/share).
bool IsRemoteOrDevicePath(std::string_view Path);

}  // namespace foliant::movie::binding
