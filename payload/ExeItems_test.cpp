#include "payload/ExeItems.h"

#include <gtest/gtest.h>

#include "base/AppPath.h"
#include "payload/testing/BookBuilder.h"

namespace foliant::payload {
namespace {

using testing::NamedBookBytes;
using testing::TTempFile;

TEST(GetExeItemStream, HandsOutTheNamedItemPositionedAtItsEnd) {
  testing::TTempFile book(testing::NamedBookBytes({{"book.swf", "FWS-movie"}, {"ExeConfig.xml", "<ExeConfig/>"},
                                 {"empty.txt", ""}, {"ten.bin", "0123456789"}}));
  auto movie = GetExeItemStream("BOOK.SWF", book.Path());
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->View(), "FWS-movie");
  EXPECT_EQ(movie->Position(), movie->Size());

  auto ten = GetExeItemStream("ten.bin", book.Path());
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->Size(), 10);
  EXPECT_EQ(ten->Position(), 10);

  auto empty = GetExeItemStream("empty.txt", book.Path());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0);
}

TEST(GetExeItemStream, AnswersNoneForEveryFailure) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
  };
  std::string damaged = testing::NamedBookBytes({{"book.swf", "FWS-movie"}});
  damaged[20] ^= 0x40;
  const Case cases[] = {
      {"name not in the directory", testing::NamedBookBytes({{"book.swf", "x"}}), "page.jpg"},
      {"the directory never names itself", testing::NamedBookBytes({{"dir", "x"}}), ""},
      {"index past the item table", testing::BookBytes({"book.swf=2\r\n", "x"}), "book.swf"},
      {"negative index", testing::BookBytes({"book.swf=-1\r\n", "x"}), "book.swf"},
      {"index 0", testing::BookBytes({"book.swf=0\r\n", "x"}), "book.swf"},
      {"plain executable", "MZ just a program", "book.swf"},
      {"digest check fails", damaged, "book.swf"},
      {"no items at all", testing::BookBytes({}), "book.swf"},
  };
  for (const Case& c : cases) {
    testing::TTempFile book(c.bytes);
    EXPECT_EQ(GetExeItemStream(c.name, book.Path()), nullptr) << c.what;
  }
  EXPECT_EQ(GetExeItemStream("book.swf", "/no/such/book.exe"), nullptr);
}

TEST(GetExeItemStream, EmptyFileNameMeansTheRunningProgram) {
  // The test program carries no payload.
  EXPECT_EQ(GetExeItemStream("book.swf"), nullptr);
  EXPECT_FALSE(GetAppFileName().empty());
}

}  // namespace
}  // namespace foliant::payload
