#include "webserve/BookAddress.h"

#include <gtest/gtest.h>

#include <set>

namespace foliant::webserve {
namespace {

TEST(BookKey, WhatNamesABookAndWhatDoesNot) {
  const std::string plain = BookKey("", "My Book", "MyBook.exe");
  struct TCase {
    const char* What;
    std::string Key;
    bool Same;
  };
  const TCase cases[] = {
      {"the file name in another letter case", BookKey("", "My Book", "MYBOOK.EXE"), true},
      {"a BookId of blanks", BookKey(" \t", "My Book", "MyBook.exe"), true},
      {"another caption", BookKey("", "My Other Book", "MyBook.exe"), false},
      {"another file name", BookKey("", "My Book", "MyBook (2).exe"), false},
      {"the caption's letter case", BookKey("", "my book", "MyBook.exe"), false},
      {"a BookId", BookKey("atlas", "My Book", "MyBook.exe"), false},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Key == plain, c.Same) << c.What;
  // With a BookId, caption and file name no longer count.
  EXPECT_EQ(BookKey(" atlas ", "A", "a.exe"), BookKey("atlas", "B", "b.exe"));
  // A caption holding the separator cannot pose as another caption and file.
  EXPECT_NE(BookKey("", "a\nb", "c.exe"), BookKey("", "a", "b\nc.exe"));
}

TEST(BookPorts, StableDistinctAndInRange) {
  const auto ports = BookPorts(BookKey("", "My Book", "MyBook.exe"));
  EXPECT_EQ(ports, BookPorts(BookKey("", "My Book", "MyBook.exe")));
  EXPECT_EQ(std::set<uint16_t>(ports.begin(), ports.end()).size(), ports.size());
  for (const uint16_t port : ports) {
    EXPECT_GE(port, kFirstBookPort);
    EXPECT_LT(port, kFirstBookPort + kBookPortSpan);
  }
  // The same figures on every system, in every build and every release: what
  // a movie saved is found at the address it was saved under.
  const std::string sample = BookKey("", "Foliant Sample Book", "sample-book.exe");
  EXPECT_EQ(BookPorts(sample), (std::array<uint16_t, kBookPortCount>{20292, 17686, 22160, 17647, 16734, 26370, 20511,
                                                                      28581}));
  EXPECT_EQ(BookKeyDigest(sample), "e92fae429f44e062");
}

TEST(BookPorts, DifferentBooksMostlyStartApart) {
  // Keys that differ by one character spread over the range.
  std::set<uint16_t> first;
  for (int i = 0; i < 200; ++i) first.insert(BookPorts(BookKey("", "Book " + std::to_string(i), "book.exe"))[0]);
  EXPECT_GT(first.size(), 190u);
}

}  // namespace
}  // namespace foliant::webserve
