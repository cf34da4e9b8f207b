#include "base/ReadOnlyFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/testing/FileContents.h"
#ifndef _WIN32
#include "base/testing/FifoGuard.h"
#endif

namespace foliant {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the reader sleeps, plus a file that becomes
// free after a given time.
struct FakeWorld {
  std::chrono::milliseconds now{0};
  std::chrono::milliseconds freeAt;
  int attempts = 0;
  int sleeps = 0;

  std::optional<int> TryOpen() {
    ++attempts;
    return now >= freeAt ? std::optional<int>(1) : std::nullopt;
  }
  std::optional<int> Open() {
    return OpenWithRetry([this] { return TryOpen(); }, [this] { return now; },
                         [this](std::chrono::milliseconds pause) {
                           ++sleeps;
                           now += pause;
                         });
  }
};

TEST(OpenWithRetry, TriesEvery100msForFiveSeconds) {
  struct Case {
    std::chrono::milliseconds freeAt;
    bool opened;
    int attempts;
  };
  const Case cases[] = {
      {0ms, true, 1},       // free at once: no pause at all
      {2000ms, true, 21},   // held for 2 s: about 20 retries
      {4900ms, true, 50},
      {5000ms, true, 51},   // the attempt at 5 s still counts
      {5001ms, false, 51},  // then it gives up
      {10000ms, false, 51},
  };
  for (const Case& c : cases) {
    FakeWorld world{.freeAt = c.freeAt};
    EXPECT_EQ(world.Open().has_value(), c.opened) << c.freeAt.count();
    EXPECT_EQ(world.attempts, c.attempts) << c.freeAt.count();
  }
}

TEST(ReadOnlyFile, ReadsAtOffsetsAndShortAtTheEnd) {
  const testing::TTempFile file("0123456789");
  auto f = TReadOnlyFile::Open(file.Path());

  ASSERT_TRUE(f);
  EXPECT_EQ(f->Size(), 10);
  char buffer[8] = {};
  EXPECT_EQ(f->ReadAt(7, buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(f->ReadAt(-1, buffer, 1), 0u);
  EXPECT_EQ(f->ReadAt(20, buffer, 1), 0u);
}

TEST(ReadOnlyFile, OpenFailureCarriesTheSystemsReason) {
  std::string reason;
  EXPECT_EQ(TReadOnlyFile::Open("/no/such/file", &reason), nullptr);
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(FileExists("/no/such/file"));
}

#ifndef _WIN32
// Whatever lies at a name now is what is opened (a served folder is live): a
// FIFO, a device or a folder is refused like a missing file, and the opening
// never waits for a FIFO's writer.
TEST(ReadOnlyFile, OnlyAPlainFileOpensAndOpeningNeverWaits) {
  namespace fs = std::filesystem;
  const struct {
    const char* how;
    std::function<bool(const fs::path&)> finds;
  } ways[] = {
      {"Open", [](const fs::path& p) { return TReadOnlyFile::Open(p.string()) != nullptr; }},
      {"OpenPath", [](const fs::path& p) { return TReadOnlyFile::OpenPath(p) != nullptr; }},
      {"IdentityOfName", [](const fs::path& p) { return IdentityOfName(p).has_value(); }},
      {"FileExists", [](const fs::path& p) { return FileExists(p.string()); }},
      {"FileExistsAt", [](const fs::path& p) { return FileExistsAt(p); }},
  };
  const testing::TTempFile plain("plain bytes");
  const fs::path fifo = plain.FsPath().parent_path() / "swapped-in";
  for (const auto& way : ways) {
    EXPECT_TRUE(way.finds(plain.FsPath())) << way.how;
    bool found = true;
    EXPECT_TRUE(testing::EndsWithoutAWriter(fifo, [&] { found = way.finds(fifo); })) << way.how << " waited";
    EXPECT_FALSE(found) << way.how << " a FIFO";
    for (const fs::path& other : {plain.FsPath().parent_path(), fs::path("/dev/null")})
      EXPECT_FALSE(way.finds(other)) << way.how << " " << other;
  }
  std::string reason;
  EXPECT_EQ(TReadOnlyFile::OpenPath(fifo, &reason), nullptr);
  EXPECT_EQ(reason, "not a plain file");
}
#endif

}  // namespace
}  // namespace foliant
