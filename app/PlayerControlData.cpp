#include "app/PlayerControlData.h"

#include <cstdint>

namespace foliant::app {

namespace {

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A string value: its byte length counts the closing zero character, an
// empty value has length 0 and no characters.
void PutString(std::string& out, const char16_t* text) {
  Put16(out, 8);
  size_t n = 0;
  while (text[n]) ++n;
  if (n == 0) {
    Put32(out, 0);
    return;
  }
  Put32(out, static_cast<uint32_t>((n + 1) * 2));
  for (size_t i = 0; i <= n; ++i) Put16(out, static_cast<uint16_t>(text[i]));
}

void PutObject(std::string& out) {
  Put16(out, 13);
  out.append(16, '\0');
}

}  // namespace

std::string PlayerControlData() {
  std::string out;
  Put32(out, 0x55665567);  // the control's marker
  Put32(out, 0x900);       // the layout's version
  Put32(out, 5080);        // width and height in HIMETRIC
  Put32(out, 5080);
  // The 24 values, in the control's order.
  const char16_t* const strings[] = {u"", u"", u"Transparent", u"", u"", u"High", u"", u"", u"", u"ShowAll",
                                     u"", u"", u"", u""};
  for (const char16_t* s : strings) PutString(out, s);
  PutObject(out);
  PutObject(out);
  PutObject(out);
  PutString(out, u"all");
  PutString(out, u"false");
  PutString(out, u"");
  PutObject(out);
  PutObject(out);
  PutString(out, u"");
  PutString(out, u"");
  return out;
}

}  // namespace foliant::app
