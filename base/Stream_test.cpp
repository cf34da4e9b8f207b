/*
 * Pins down how the memory stream moves its position, grows and shrinks, and how sized strings are
 * laid out and read back, damaged ones included. Each test builds its own streams, so no state
 * passes between them. Reading back what was just written takes a SetPosition first.
 */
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
  // Three of the eight bytes overwrite "llo" and five extend the stream, so the position ends at 2
  // + 8 = 10.
  s.WriteBuffer("LLOWORLD", 8);
  EXPECT_EQ(s.View(), "heLLOWORLD");
  EXPECT_EQ(s.Position(), 10);
}

TEST(MemoryStream, ReadStopsAtTheEnd) {
  TMemoryStream s;
  s.WriteBuffer("abc", 3);
  s.SetPosition(1);
  // The zero fill supplies the terminator that EXPECT_STREQ needs, as Read adds none.
  char buffer[8] = {};
  EXPECT_EQ(s.Read(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "bc");
  EXPECT_EQ(s.Read(buffer, 1), 0u);
  s.SetPosition(2);
  // One byte is left at position 2: Read would return 1, but the exact read must throw.
  EXPECT_THROW(s.ReadBuffer(buffer, 2), EReadError);
}

TEST(MemoryStream, SeekPastTheEndLeavesAGapOfZeros) {
  TMemoryStream s;
  EXPECT_EQ(s.Seek(3, SeekOrigin::Begin), 3);
  s.WriteBuffer("x", 1);
  EXPECT_EQ(s.View(), std::string("\0\0\0x", 4));
  // The size is 4, so one before the end is 3; ten back from there would be -7, which is held at
  // 0.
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
  // The source stands at 7 after the partial copy, yet a count of 0 starts from its beginning.
  EXPECT_EQ(whole.CopyFrom(source, 0), 10);
  EXPECT_EQ(whole.View(), "0123456789");

  source.SetPosition(8);
  TMemoryStream tooMuch;
  // Only two bytes remain at position 8, so the first chunk of five already fails.
  EXPECT_THROW(tooMuch.CopyFrom(source, 5), EReadError);
}

TEST(SizedStringTest, EmptyStringIsFourZeroBytes) {
  TMemoryStream stream;
  WriteSizedString(stream, "");
  EXPECT_EQ(stream.View(), std::string(4, '\0'));
  stream.SetPosition(0);
  // The old content shows that reading replaces the value even when the stored string is empty.
  std::string value = "stale";
  ReadSizedString(stream, value);
  EXPECT_EQ(value, "");
  EXPECT_EQ(stream.Position(), 4);
}

TEST(SizedStringTest, LittleEndianLengthThenBytesWithoutTerminator) {
  // The length is 4 + 300 = 304, or 0x130, hence the prefix 30 01 00 00. The zero byte inside
  // shows that the length, not a terminator, ends the string.
  const std::string text = std::string("ab\0c", 4) + std::string(300, 'x');
  TMemoryStream stream;
  WriteSizedString(stream, text);
  WriteSizedString(stream, "next");
  const std::string bytes(stream.View());
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x30\x01\x00\x00", 4));
  EXPECT_EQ(bytes.size(), 4 + text.size() + 4 + 4);

  stream.SetPosition(0);
  std::string first, second;
  ReadSizedString(stream, first);
  ReadSizedString(stream, second);
  EXPECT_EQ(first, text);
  EXPECT_EQ(second, "next");
}

TEST(SizedStringTest, DamagedLengthsReadOnlyWhatIsThere) {
  // The prefixes read as -1, as 16 with 3 bytes left, as 2147483647 with 1 left, and as 5 from a
  // cut-off prefix with none left.
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"negative", std::string("\xFF\xFF\xFF\xFF" "abc", 7), ""},
      {"beyond the end", std::string("\x10\x00\x00\x00" "abc", 7), "abc"},
      {"huge", std::string("\xFF\xFF\xFF\x7F" "z", 5), "z"},
      {"no length at all", std::string("\x05\x00", 2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream;
    stream.Write(c.bytes.data(), c.bytes.size());
    stream.SetPosition(0);
    std::string value = "stale";
    ReadSizedString(stream, value);
    EXPECT_EQ(value, c.expected);
  }
}

}  // namespace
}  // namespace foliant
