// A file open for reading must not stand in the way of a new file put in its
// place: foliant-pack build renames a rebuilt book over the one being served.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/ReadOnlyFile.h"
#include "base/testing/FileContents.h"

namespace foliant {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const TReadOnlyFile& file) {
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  return bytes;
}

// A rebuilt book goes in place of the one being served: the served file is
// renamed aside (or deleted) while it is open, the new one takes its name,
// and the open handle goes on reading the old bytes. (A rename straight over
// a file that is open succeeds only with POSIX semantics, which not every
// system has: foliant-pack build falls back to this.)
TEST(ReadOnlyFileOnWindows, AFileOpenForReadingCanBeReplacedAndStillReadsItsOwnBytes) {
  const struct {
    const char* how;
    std::function<std::unique_ptr<TReadOnlyFile>(const fs::path&)> open;
  } cases[] = {
      {"by a narrow name", [](const fs::path& p) { return TReadOnlyFile::Open(p.string()); }},
      {"by a path", [](const fs::path& p) { return TReadOnlyFile::OpenPath(p); }},
      {"with retries", [](const fs::path& p) { return OpenReadOnlyPathWithRetry(p); }},
  };
  for (const auto& c : cases) {
    const testing::TTempFile served("the old book", "served.exe");
    const fs::path dir = served.FsPath().parent_path(), rebuilt = dir / "rebuilt.exe", aside = dir / "aside.exe";
    testing::WriteWholeFile(rebuilt, "the new book, longer");

    const std::unique_ptr<TReadOnlyFile> open = c.open(served.FsPath());
    ASSERT_TRUE(open) << c.how;
    EXPECT_TRUE(MoveFileExW(served.FsPath().c_str(), aside.c_str(), 0)) << c.how << ": system error " << GetLastError();
    EXPECT_TRUE(MoveFileExW(rebuilt.c_str(), served.FsPath().c_str(), MOVEFILE_REPLACE_EXISTING))
        << c.how << ": system error " << GetLastError();
    EXPECT_TRUE(DeleteFileW(aside.c_str())) << c.how << ": system error " << GetLastError();
    EXPECT_EQ(ReadAll(*open), "the old book") << c.how;
    EXPECT_EQ(testing::ReadWholeFile(served.FsPath()), "the new book, longer") << c.how;
  }
}

}  // namespace
}  // namespace foliant
