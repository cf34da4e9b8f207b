/*
 * Takes option values from the argument list and turns misuse into EUsage.
 */
#include "tools/pack/CommandOptions.h"

#include "base/CodePage.h"
#include "base/IntegerText.h"
#include "tools/pack/BookPacker.h"

namespace foliant::pack {

std::string TCommandOptions::Value() {
  if (FAt + 1 >= FArgs.size()) throw EUsage(Arg() + " needs a value");
  // FAt stays on the value, so the caller's Next() steps past it.
  return FArgs[++FAt];
}

unsigned TCommandOptions::CodePageValue() {
  const auto page = ParseIntegerText(Value());
  // The sign is tested before the cast, which would wrap -1252 to a huge number.
  if (!page || *page <= 0 || !IsAnsiCodePage(static_cast<unsigned>(*page))) throw EUsage(kAnsiCodePageNeeded);
  return static_cast<unsigned>(*page);
}

void TCommandOptions::Unknown() const { throw EUsage("unknown option " + Arg()); }

}  // namespace foliant::pack
