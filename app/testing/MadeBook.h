#pragma once
// A book made by a tree's foliant-pack.exe on the player beside the test
// program, in a scratch folder of its own that goes with it.

#include <filesystem>
#include <string>

namespace foliant::app::testing {

class TMadeBook {
 public:
  // pack and bookDir: Unix paths (the test's compile definitions); options:
  // more of build's options, as command-line text. Raises when the tool fails.
  TMadeBook(const std::string& pack, const std::string& bookDir, const std::string& fileName,
            const std::string& options = "");
  ~TMadeBook();
  TMadeBook(const TMadeBook&) = delete;
  TMadeBook& operator=(const TMadeBook&) = delete;

  const std::string& Path() const { return FBook; }
  const std::filesystem::path& Folder() const { return FFolder; }

 private:
  std::filesystem::path FFolder;
  std::string FBook;
};

}  // namespace foliant::app::testing
