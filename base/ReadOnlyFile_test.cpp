#include "base/ReadOnlyFile.h"

#include <gtest/gtest.h>

#include "base/testing/FileContents.h"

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

}  // namespace
}  // namespace foliant
