// The "FlashStream" value of an entry byte by byte, the older form, other
// versions, and damaged values refused without trusting their lengths.
#include "movie/list/FlashStreamValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "base/Errors.h"
#include "movie/list/FlashList.h"

#if defined(__SANITIZE_ADDRESS__)
#define FOLIANT_ALLOCATIONS_WATCHED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This test is nested because a compiler without __has_feature could not parse the call, even
// behind a defined() in the same condition.
#define FOLIANT_ALLOCATIONS_WATCHED 0
#endif
#endif
#ifndef FOLIANT_ALLOCATIONS_WATCHED
#define FOLIANT_ALLOCATIONS_WATCHED 1
#endif

#if FOLIANT_ALLOCATIONS_WATCHED
// The largest single request made through operator new while watched. Where
// the address sanitizer owns the allocator this is not replaced; there the
// fuzzer's allocation limit guards the same thing.
namespace {
// Atomic because operator new may be called from any thread of the test program.
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargestRequest{0};
}  // namespace

// This replaces the allocator of the whole program, so requests are recorded only while gWatching
// is set.
void* operator new(size_t size) {
  if (gWatching && size > gLargestRequest) gLargestRequest = size;
  // malloc may return null for size 0, which would look like a failure here; operator new must
  // return a real pointer, so one byte is requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both the plain and the sized delete must
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#endif

namespace foliant::movie::list {
namespace {

// Four little-endian bytes, zeros included: Int(9) is 09 00 00 00. The braces build the string
// from characters, so a zero byte doesn't end it.
std::string Int(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

std::string Write(const TovFlashStream& entry) {
  TMemoryStream value;
  WriteFlashStreamValue(entry, value);
  return std::string(value.View());
}

// Reads the bytes into the entry; returns the value stream's position after.
int64_t Read(TovFlashStream& entry, const std::string& bytes) {
  TMemoryStream value;
  value.WriteBuffer(bytes.data(), bytes.size());
  value.SetPosition(0);
  ReadFlashStreamValue(entry, value);
  return value.Position();
}

std::string Bytes(const TovFlashStream& entry) { return std::string(entry.MovieStream().View()); }

// 1 version byte, 4 for the name length, 9 of name, 4 for the movie size and 5 of movie: 23 bytes.
// The movie's length is given explicitly because its last byte is a zero, which would otherwise be
// cut off.
const std::string kIntro = std::string("\x03", 1) + Int(9) + "Intro.swf" + Int(5) + std::string("FWS\x0A\x00", 5);

TEST(FlashStreamValue, EntryWithoutBytesIsTheSingleByte00AndReadsBackEmpty) {
  TovFlashList list(nullptr);
  TovFlashStream* entry = list.Flashs()->Add();
  entry->SetEntryName("Intro.swf");
  EXPECT_EQ(Write(*entry), std::string(1, '\0'));

  // The second entry is filled first, so that the single byte is seen to clear bytes and name that
  // were there. The position 1 shows that nothing after the version was read.
  TovFlashStream* full = list.Flashs()->Add();
  Read(*full, kIntro);
  EXPECT_EQ(Read(*full, std::string(1, '\0')), 1);
  EXPECT_EQ(Bytes(*full), "");
  EXPECT_EQ(full->EntryName(), "(empty)") << "whatever its name was";
}

TEST(FlashStreamValue, IntroWithFiveBytesIsTwentyThreeBytes) {
  TovFlashList list(nullptr);
  TovFlashStream* entry = list.Flashs()->Add();
  entry->SetEntryName("Intro.swf");
  entry->MovieStream().WriteBuffer("FWS\x0A\x00", 5);
  const std::string written = Write(*entry);
  EXPECT_EQ(written, kIntro);
  EXPECT_EQ(written.size(), 23u);

  // Reading into a fresh entry shows that the name and bytes come from the value alone.
  TovFlashStream* copy = list.Flashs()->Add();
  EXPECT_EQ(Read(*copy, written), 23);
  EXPECT_EQ(copy->EntryName(), "Intro.swf");
  EXPECT_EQ(copy->FlashStore(), "Intro.swf");
  EXPECT_EQ(Bytes(*copy), std::string("FWS\x0A\x00", 5));
  EXPECT_EQ(copy->MovieStream().Position(), 0) << "users copy from the first byte";
}

TEST(FlashStreamValue, OlderFormReadsBackTheSame) {
  // The 8-byte size: only its low 32 bits count.
  for (uint32_t high : {0u, 1u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(high);
    const std::string older =
        std::string("\x02", 1) + Int(9) + "Intro.swf" + Int(5) + Int(high) + std::string("FWS\x0A\x00", 5);
    TovFlashList list(nullptr);
    TovFlashStream* entry = list.Flashs()->Add();
    // 27 is the 23 bytes of the current form plus the 4 extra bytes of the size.
    EXPECT_EQ(Read(*entry, older), 27);
    EXPECT_EQ(entry->EntryName(), "Intro.swf");
    EXPECT_EQ(Bytes(*entry), std::string("FWS\x0A\x00", 5));
  }
}

TEST(FlashStreamValue, OtherVersionsReadNothingMore) {
  // 0x83 differs from 3 only in its top bit, so a reader that looked at the low bits alone would
  // fail here.
  for (int version : {0, 1, 4, 0x83, 0xFF}) {
    SCOPED_TRACE(version);
    TovFlashList list(nullptr);
    TovFlashStream* entry = list.Flashs()->Add();
    Read(*entry, kIntro);
    // The rest of a valid value follows the changed version byte, yet the position must stay at 1
    // and the entry filled just before must end up empty.
    EXPECT_EQ(Read(*entry, static_cast<char>(version) + kIntro.substr(1)), 1);
    EXPECT_EQ(Bytes(*entry), "");
    EXPECT_EQ(entry->EntryName(), "(empty)");
  }
}

// Each case breaks one length or cuts the value short, and must raise EFilerError with the fitting
// text. In the case with 23 bytes left, 9 of name, 4 of size and 10 of movie follow the name
// length. Off-by-one lengths are covered by a name of 10 with 9 bytes left and a movie of 11 with
// 10 left.
TEST(FlashStreamValue, DamagedValuesAreRefusedAndLeaveTheEntryEmpty) {
  const std::string movie(10, 'm');
  auto size3 = [](uint32_t m) { return Int(m); };
  // The older form's 8-byte size, with its high half zero.
  auto size2 = [](uint32_t m) { return Int(m) + Int(0); };
  struct Case {
    const char* name;
    std::string bytes;
    const char* fault;  // a part of the error's text
  } cases[] = {
      {"no version byte", "", "no version byte"},
      {"v3 ends inside the name length", std::string("\x03\x09\x00", 3), "ends inside the name length"},
      {"v3 name length negative", "\x03" + Int(0xFFFFFFFF) + "Intro.swf" + size3(10) + movie, "name length -1 is negative"},
      {"v3 name length past the end", "\x03" + Int(0x7FFFFFFF) + "Intro.swf" + size3(10) + movie,
       "name length 2147483647 runs past the value's end (23 bytes left)"},
      {"v3 name one byte past the end", "\x03" + Int(10) + "Intro.swf", "name length 10 runs past"},
      {"v3 ends inside the movie size", "\x03" + Int(1) + "a" + std::string("\x05\x00", 2), "ends inside the movie size"},
      {"v3 movie size negative", "\x03" + Int(1) + "a" + size3(0x80000000) + movie, "movie size -2147483648 is negative"},
      {"v3 movie size past the end", "\x03" + Int(1) + "a" + size3(0x40000000) + movie,
       "movie size 1073741824 runs past the value's end (10 bytes left)"},
      {"v3 movie one byte short", "\x03" + Int(1) + "a" + size3(11) + movie, "movie size 11 runs past"},
      {"v2 name length negative", "\x02" + Int(0x80000000) + "a" + size2(10) + movie, "name length -2147483648 is negative"},
      {"v2 name length past the end", "\x02" + Int(0x10000000) + "a" + size2(10) + movie, "name length 268435456 runs past"},
      {"v2 ends inside the movie size", "\x02" + Int(1) + "a" + Int(10), "ends inside the movie size"},
      {"v2 movie size negative", "\x02" + Int(1) + "a" + size2(0xFFFFFFF6) + movie, "movie size -10 is negative"},
      {"v2 movie size past the end", "\x02" + Int(1) + "a" + size2(0x7FFFFFFF) + movie, "movie size 2147483647 runs past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TovFlashList list(nullptr);
    list.SetName("List1");
    // This entry only takes index 0, so that the error has to name entry 1 and not just the first.
    list.Flashs()->Add();
    TovFlashStream* entry = list.Flashs()->Add();
    Read(*entry, kIntro);  // the read replaces what was there
#if FOLIANT_ALLOCATIONS_WATCHED
    // Reset after the valid read above, so that only requests made while reading the damaged value
    // count.
    gLargestRequest = 0;
    gWatching = true;
#endif
    try {
      Read(*entry, c.bytes);
      // Reached only when the damaged value raised nothing.
      ADD_FAILURE() << "accepted";
    } catch (const EFilerError& e) {
      const std::string text = e.what();
      // The entry was named "Intro.swf" before, so "(empty)" in the text shows that it was reset
      // before the refusal.
      EXPECT_NE(text.find("entry 1 \"(empty)\" of List1"), std::string::npos) << text;
      EXPECT_NE(text.find(c.fault), std::string::npos) << text;
    }
#if FOLIANT_ALLOCATIONS_WATCHED
    // Watching stops before the checks, so that the test framework's own allocations aren't
    // counted.
    gWatching = false;
    // The limit leaves room for the short strings of the read and its error, and lies far below
    // lengths such as 0x10000000 that the damaged values claim.
    EXPECT_LT(gLargestRequest, 4096u) << "nothing allocated beyond the bytes present";
#endif
    EXPECT_EQ(Bytes(*entry), "");
    EXPECT_EQ(entry->EntryName(), "(empty)");
  }
}

}  // namespace
}  // namespace foliant::movie::list
