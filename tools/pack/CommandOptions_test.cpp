// The arguments of every command read one way: values, --codepage and what
// is not understood.
#include "tools/pack/CommandOptions.h"

#include <gtest/gtest.h>

#include "tools/pack/BookPacker.h"

namespace foliant::pack {
namespace {

// A command of the shape every command has: a flag, an option with a
// value, --codepage and positional arguments; what it read, or the usage
// error it raised.
std::string Read(const std::vector<std::string>& args) {
  std::string read;
  try {
    TCommandOptions o(args);
    while (o.Next()) {
      if (o.IsHelp()) {
        read += "[help]";
      } else if (o.Is("--flag")) {
        read += "[flag]";
      } else if (o.Is("--name")) {
        read += "[name " + o.Value() + "]";
      } else if (o.Is("--codepage")) {
        read += "[page " + std::to_string(o.CodePageValue()) + "]";
      } else if (o.IsOption()) {
        o.Unknown();
      } else {
        read += "<" + o.Arg() + ">";
      }
    }
  } catch (const EUsage& e) {
    read += "!" + std::string(e.what());
  }
  return read;
}

TEST(CommandOptions, ReadsEveryCommandsArgumentsAlike) {
  const std::string needsPage = std::string("!") + kAnsiCodePageNeeded;
  const struct {
    std::vector<std::string> args;
    std::string read;
  } cases[] = {
      {{"cmd"}, ""},
      {{"cmd", "a", "--flag", "b"}, "<a>[flag]<b>"},
      {{"cmd", "--name", "--flag"}, "[name --flag]"},  // a value may look like an option
      {{"cmd", "--name"}, "!--name needs a value"},
      {{"cmd", "-h", "--help"}, "[help][help]"},
      {{"cmd", "-", "x"}, "<->" "<x>"},  // "-" alone is no option
      {{"cmd", "--nope"}, "!unknown option --nope"},
      {{"cmd", "-x"}, "!unknown option -x"},
      {{"cmd", "--codepage", "932"}, "[page 932]"},
      {{"cmd", "--codepage", "65001"}, "[page 65001]"},
      {{"cmd", "--codepage", "437"}, needsPage},
      {{"cmd", "--codepage", "0"}, needsPage},
      {{"cmd", "--codepage", "-1252"}, needsPage},
      {{"cmd", "--codepage", "12x"}, needsPage},
      {{"cmd", "--codepage"}, "!--codepage needs a value"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.args), c.read) << c.args.back();
}

}  // namespace
}  // namespace foliant::pack
