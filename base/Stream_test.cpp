#include "base/Stream.h"

#include <gtest/gtest.h>

#include "base/Errors.h"

namespace foliant {
namespace {

TEST(MemoryStream, WritesAtThePositionAndGrows) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(2);
  s.WriteBuffer("LLOWORLD", 8);
  EXPECT_EQ(s.View(), "heLLOWORLD");
  EXPECT_EQ(s.Position(), 10);
}

TEST(MemoryStream, ReadStopsAtTheEnd) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(1);
  char buffer[8] = {};
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(s.Read(buffer, 1), 0u);
  s.SetPosition(2);
  EXPECT_THROW(s.ReadBuffer(buffer, 2), EReadError);
}

TEST(MemoryStream, SeekPastTheEndLeavesAGapOfZeros) {
  TMemoryStream s;
  EXPECT_EQ(s.Seek(3, SeekOrigin::Begin), 3);
  s.WriteBuffer("x", 1);
  EXPECT_EQ(s.View(), std::string("\0\0\0x", 4));
  EXPECT_EQ(s.Seek(-1, SeekOrigin::End), 3);
  EXPECT_EQ(s.Seek(-10, SeekOrigin::Current), 0);
}

TEST(MemoryStream, SetSizeCutsThePositionBack) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 2);
  EXPECT_EQ(s.View(), "ab");
}

TEST(MemoryStream, CopyFromTakesCountBytesOrTheWholeSource) {
  TMemoryStream source;
  source.WriteBuffer("0123456789", 10);
  source.SetPosition(4);

  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(source, 3), 3);
  EXPECT_EQ(part.View(), "456");

  TMemoryStream whole;
  EXPECT_EQ(whole.CopyFrom(source, 0), 10);
  EXPECT_EQ(whole.View(), "0123456789");

  source.SetPosition(8);
  TMemoryStream tooMuch;
  EXPECT_THROW(tooMuch.CopyFrom(source, 5), EReadError);
}

}  // namespace
}  // namespace foliant
