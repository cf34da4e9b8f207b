/*
 * Turns a bitness and an optional path into one checked player path. ParseArch admits just the two
 * numbers PlayerFileName is meant for, and ChoosePlayer sends the path it settles on, given or
 * built, through CheckPlayer before returning it. No state is kept, and failures leave as
 * exceptions.
 */
#include "tools/pack/PlayerChoice.h"

#include <system_error>

#include "base/Utf8Path.h"

namespace foliant::pack {

std::string PlayerFileName(int Bits) { return "foliant" + std::to_string(Bits) + ".exe"; }

int ParseArch(const std::string& Value) {
  if (Value == "32") return 32;
  if (Value == "64") return 64;
  throw std::invalid_argument("--arch is 32 or 64");
}

std::filesystem::path ChoosePlayer(const std::optional<std::filesystem::path>& Player, int Bits,
                                   const std::filesystem::path& ToolDir) {
  if (Player) {
    CheckPlayer(*Player);
    return *Player;
  }
  const std::filesystem::path ours = ToolDir / PlayerFileName(Bits);
  std::error_code ec;
  // With an empty ToolDir the path would be the bare name, such as foliant32.exe, and would be
  // looked up in the current directory, so it counts as no player.
  if (ToolDir.empty() || !std::filesystem::is_regular_file(ours, ec))
    throw std::runtime_error("no " + std::to_string(Bits) + "-bit player " + Utf8FromPath(ours) +
                             " beside foliant-pack; name one with --player");
  CheckPlayer(ours);
  return ours;
}

void CheckPlayer(const std::filesystem::path& Player) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(Player, ec);
  const std::string name = Utf8FromPath(Player);
  // Tested before ec, because status may set ec for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found)
    throw std::runtime_error("cannot read the player " + name + ": it does not exist");
  if (ec) throw std::runtime_error("cannot read the player " + name + ": " + ec.message());
  if (status.type() != std::filesystem::file_type::regular)
    throw std::runtime_error("the player " + name + " is not a regular file");
  if (std::filesystem::file_size(Player, ec) == 0 && !ec) throw std::runtime_error("the player " + name + " is empty");
}

}  // namespace foliant::pack
