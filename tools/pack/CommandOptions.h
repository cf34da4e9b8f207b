#pragma once
// Reading a command's arguments, alike in every command of foliant-pack:
// an option's value, --codepage and its check, and the words for what is
// not understood.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack {

// A command line that is not understood; the command prints it with its
// usage and exits with 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Walks the arguments after the command's name (args[0]).
class TCommandOptions {
 public:
  explicit TCommandOptions(const std::vector<std::string>& args) : FArgs(args) {}

  // Moves to the next argument; false past the last.
  bool Next() { return ++FAt < FArgs.size(); }
  const std::string& Arg() const { return FArgs[FAt]; }
  bool Is(std::string_view option) const { return Arg() == option; }
  bool IsHelp() const { return Is("--help") || Is("-h"); }
  // "-x" or "--xyz": an option, not a positional argument ("-" alone is one).
  bool IsOption() const { return Arg().size() > 1 && Arg()[0] == '-'; }

  // The argument after the option, taken; EUsage when there is none.
  std::string Value();
  // --codepage's value: the ANSI code page of a Windows system; EUsage
  // (kAnsiCodePageNeeded) otherwise.
  unsigned CodePageValue();
  // EUsage naming the option at hand as unknown.
  [[noreturn]] void Unknown() const;

 private:
  const std::vector<std::string>& FArgs;
  size_t FAt = 0;
};

}  // namespace foliant::pack
