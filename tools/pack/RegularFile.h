#pragma once
// Files the building tool reads (the player, the icon, the book's own
// files), opened only once they are known to be regular files: opening a
// FIFO would wait for a writer for ever, and a folder or a device is
// nothing a book is made of.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace foliant {
class TReadOnlyFile;
}

namespace foliant::pack {

// Why the file at path is no regular file (a link to one will do), found
// without waiting on it; nothing when it is one, or when it cannot be
// opened at all (the open that follows tells why).
std::optional<std::string> IrregularFileReason(const std::filesystem::path& path);

// Opens a regular file to read. Raises EPackError naming it as what says
// ("the icon file"): that it is not a regular file, or why it cannot be
// read.
std::unique_ptr<TReadOnlyFile> OpenRegularFile(const std::filesystem::path& path, const std::string& what);

}  // namespace foliant::pack
