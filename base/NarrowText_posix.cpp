/*
 * Compares byte by byte through Cp1252ToLower; unequal lengths settle it at once, since folding
 * never changes the length.
 */
#include "base/NarrowText.h"

namespace foliant {

bool AnsiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Cp1252ToLower(static_cast<unsigned char>(a[i])) != Cp1252ToLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace foliant
