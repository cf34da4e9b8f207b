#pragma once
// Whole files read and written in one call, for tests.

#include <filesystem>
#include <string>

namespace foliant::testing {

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with these bytes.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace foliant::testing
