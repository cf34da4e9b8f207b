#pragma once
// Which player a book is built on: the one --player names, or one of ours
// that ships beside the tool, chosen by bitness (32 unless --arch says 64).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace foliant::pack {

// The file name of our player of that bitness: foliant32.exe, foliant64.exe.
std::string PlayerFileName(int Bits);

// --arch's value: 32 or 64; anything else throws std::invalid_argument.
int ParseArch(const std::string& Value);

// Player wins when given; otherwise PlayerFileName(Bits) in ToolDir, which
// must exist (std::runtime_error naming the path and --player otherwise).
std::filesystem::path ChoosePlayer(const std::optional<std::filesystem::path>& Player, int Bits,
                                   const std::filesystem::path& ToolDir);

}  // namespace foliant::pack
