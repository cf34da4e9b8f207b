#pragma once
// The player's own ways of taking a name apart, for its stored list and the
// files beside the program (names/NameRules.h holds the rules every reader
// of a book's names shares). Narrow strings throughout (the system code
// page); nothing here touches files or the platform.

#include <string>
#include <string_view>

#include "base/NarrowText.h"  // LowerAscii, ReplaceAll
#include "names/NameRules.h"

namespace foliant::movie::binding {

using names::DecodeNameEscapes;
using names::HasAcceptedExtension;
using names::StripExtension;

// Lower case, escapes decoded, cut before the first "&" or "?", then the
// text behind the last "/", ":", "|" or "\".
std::string ItemNameOf(std::string_view Name);

// The form in which a name is looked for on disk: lower case, escapes
// decoded, "file://" and then one leading "/" dropped, "/" to "\" and "|"
// to ":", cut before the first "&" or "?".
std::string NormalisedLocalName(std::string_view Name);

// A payload item's name from the text behind the virtual base: the query
// cut (names/NameRules.h), then the text behind the last "\" or ":"; "/"
// does not separate, so "pages/p1.jpg" stays whole.
std::string PayloadItemNameOf(std::string_view Rest);

// True for a path that Windows would send to another machine or to a device
// rather than to a local folder: it begins with two separators, "\\" or "/"
// in any mix (\\host\share, \\?\..., \\.\pipe\..., //host/share).
bool IsRemoteOrDevicePath(std::string_view Path);

}  // namespace foliant::movie::binding
