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
// Either way the player passes CheckPlayer.
std::filesystem::path ChoosePlayer(const std::optional<std::filesystem::path>& Player, int Bits,
                                   const std::filesystem::path& ToolDir);

// Raises std::runtime_error naming the player unless it is a regular file
// (a link to one will do) holding at least one byte. Decided by its type
// alone, before anything opens it: opening a FIFO would wait for a writer,
// and a folder or a device is no program.
void CheckPlayer(const std::filesystem::path& Player);

}  // namespace foliant::pack
