#pragma once
// Text from a book made safe to print: a name may hold anything, and list's
// tab-separated lines go to terminals and to other programs.

#include <string>
#include <string_view>

namespace foliant::pack {

// The UTF-8 text with every control character written as a visible escape,
// so that nothing in it moves the cursor, retitles a terminal, breaks a
// line or a column or turns the text around it, and every escape reads
// back one way only:
//   \\          a backslash
//   \t \n \r    tab, line feed, carriage return
//   \xHH        HH below 80: any other C0 control or DEL (\x1B, \x7F);
//               HH from 80: a byte that is no part of valid UTF-8
//   \u00HH      a C1 control, U+0080 to U+009F
//   \uHHHH      a character that reorders or breaks the text unseen: the
//               bidirectional controls U+061C, U+200E, U+200F, U+202A to
//               U+202E and U+2066 to U+2069, and the separators U+2028
//               and U+2029
// Everything else is copied as it is.
std::string PrintableText(std::string_view utf8);

}  // namespace foliant::pack
