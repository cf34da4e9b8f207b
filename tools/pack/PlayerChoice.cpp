#include "tools/pack/PlayerChoice.h"

#include <system_error>

#include "tools/pack/Paths.h"

namespace foliant::pack {

std::string PlayerFileName(int Bits) { return "foliant" + std::to_string(Bits) + ".exe"; }

int ParseArch(const std::string& Value) {
  if (Value == "32") return 32;
  if (Value == "64") return 64;
  throw std::invalid_argument("--arch is 32 or 64");
}

std::filesystem::path ChoosePlayer(const std::optional<std::filesystem::path>& Player, int Bits,
                                   const std::filesystem::path& ToolDir) {
  if (Player) return *Player;
  const std::filesystem::path ours = ToolDir / PlayerFileName(Bits);
  std::error_code ec;
  if (ToolDir.empty() || !std::filesystem::is_regular_file(ours, ec))
    throw std::runtime_error("no " + std::to_string(Bits) + "-bit player " + Utf8FromPath(ours) +
                             " beside foliant-pack; name one with --player");
  return ours;
}

}  // namespace foliant::pack
