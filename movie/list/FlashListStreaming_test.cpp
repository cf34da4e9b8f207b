// A whole list saved and loaded through the form layer's stored form.
#include "movie/list/FlashListStreaming.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Errors.h"
#include "base/testing/FileContents.h"

namespace foliant::movie::list {
namespace {

// Four bytes, lowest first: 99 gives 63 00 00 00 and -1 gives FF FF FF FF. These helpers spell the
// stored form by hand, so the tests don't check the writer against itself.
std::string Int(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}
std::string Sized(const std::string& s) { return Int(static_cast<int32_t>(s.size())) + s; }
// One length byte, the name, then a type byte: here 1 is an integer, 2 a string, 3 binary and 4 a
// collection. "Tag" with type 1 gives 03, the three letters, 01.
std::string Prop(const std::string& name, char type) { return std::string(1, static_cast<char>(name.size())) + name + type; }
// The byte 1 opens an entry and the zero ends its properties. The order must match
// TovFlashStream::DefineProperties, or the byte comparison fails.
std::string Entry(const std::string& store, int32_t tag, const std::string& value) {
  return "\x01" + Prop("FlashStore", 2) + Sized(store) + Prop("Tag", 1) + Int(tag) + Prop("FlashStream", 3) +
         Sized(value) + std::string(1, '\0');
}
// Of the two closing zeros, the first stands where another entry's 1 would be and ends the
// entries; the second ends the list's own properties.
std::string List(const std::string& name, const std::string& entries) {
  return std::string("FLCS\x01", 5) + Sized("TovFlashList") + Sized(name) + Prop("Flashs", 4) + entries +
         std::string(2, '\0');
}

// The list of testing/movies.list (also the Windows tests' resource),
// spelled out: Intro.swf, an entry without bytes, Page.HTML.
const std::string kMovies =
    List("Movies", Entry("Intro.swf", 1, "\x03" + Sized("Intro.swf") + Int(5) + std::string("FWS\x0A\x00", 5)) +
                       Entry("(empty)", 7, std::string(1, '\0')) +
                       Entry("Page.HTML", -1, "\x03" + Sized("Page.HTML") + Int(3) + "<p>"));

void Fill(TovFlashStream* entry, const std::string& name, const std::string& bytes, int32_t tag) {
  entry->SetEntryName(name);
  entry->MovieStream().WriteBuffer(bytes.data(), bytes.size());
  entry->SetTag(tag);
}

TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), bytes.size());
  // Writing leaves the position at the end, and the reader starts from the current position.
  s.SetPosition(0);
  return s;
}

// The second entry has a name but no bytes, so it must come out as "(empty)" with a single zero as
// its value. Comparing the fixture with the same string keeps the file and the spelled-out form in
// step.
TEST(FlashListStreaming, SavedListByteByByteAndAsTheFixture) {
  TovFlashList list(nullptr);
  list.SetName("Movies");
  Fill(list.Flashs()->Add(), "Intro.swf", std::string("FWS\x0A\x00", 5), 1);
  Fill(list.Flashs()->Add(), "Not stored.swf", "", 7);
  Fill(list.Flashs()->Add(), "Page.HTML", "<p>", -1);
  TMemoryStream stream;
  SaveFlashList(list, stream);
  EXPECT_EQ(stream.View(), kMovies);
  EXPECT_EQ(testing::ReadWholeFile(FOLIANT_LIST_FIXTURE), kMovies);
}

// Covers the edges: an entry without bytes, 300000 bytes, both ends of the tag's range, a name
// with a zero byte inside and bytes without a name.
TEST(FlashListStreaming, RoundTripOfAWholeList) {
  TovFlashList original(nullptr);
  original.SetName("Book");
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  Fill(original.Flashs()->Add(), "", "", 0);
  Fill(original.Flashs()->Add(), "book.swf", big, INT32_MAX);
  Fill(original.Flashs()->Add(), std::string("a\0b", 3), "x", INT32_MIN);
  Fill(original.Flashs()->Add(), "", "nameless", 5);

  TMemoryStream stream;
  SaveFlashList(original, stream);
  stream.SetPosition(0);
  const auto copy = LoadFlashList(stream);

  EXPECT_EQ(copy->Name(), "Book");
  ASSERT_EQ(copy->Flashs()->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TovFlashStream* a = original.Flashs()->Items(i);
    const TovFlashStream* b = copy->Flashs()->Items(i);
    // Compared by FlashStore, as entry 0 was given an empty name but, having no bytes, is stored
    // as "(empty)".
    EXPECT_EQ(b->FlashStore(), a->FlashStore());
    EXPECT_EQ(b->Tag(), a->Tag());
    EXPECT_EQ(b->MovieStream().View(), a->MovieStream().View());
  }
  EXPECT_EQ(copy->FindByName("BOOK.SWF"), copy->Flashs()->Items(1));
  EXPECT_EQ(copy->Flashs()->Items(3)->FlashStore(), "") << "a name may be empty while bytes are there";
}

// The stored FlashStore says "Other.swf" while the binary value carries "Real.swf"; the name from
// the value wins. "Ghost.swf" has no bytes and stays "(empty)".
TEST(FlashListStreaming, StoredFlashStoreChangesNothing) {
  TMemoryStream stream =
      StreamOf(List("L", Entry("Other.swf", 0, "\x03" + Sized("Real.swf") + Int(1) + "r") +
                             Entry("Ghost.swf", 0, std::string(1, '\0'))));
  const auto list = LoadFlashList(stream);
  EXPECT_EQ(list->Flashs()->Items(0)->FlashStore(), "Real.swf");
  EXPECT_EQ(list->Flashs()->Items(1)->FlashStore(), "(empty)");
  EXPECT_EQ(list->FindByName("Other.swf"), nullptr);
}

TEST(FlashListStreaming, LoadingIntoAListReplacesItsEntries) {
  TovFlashList list(nullptr);
  Fill(list.Flashs()->Add(), "old.swf", "old", 0);
  TMemoryStream stream = StreamOf(kMovies);
  ReadFlashList(stream, list);
  EXPECT_EQ(list.Name(), "Movies");
  ASSERT_EQ(list.Flashs()->Count(), 3);
  EXPECT_EQ(list.FindByName("old.swf"), nullptr);
  EXPECT_EQ(list.FindByName("(empty)")->Tag(), 7);
}

// Entry 1 claims 99 bytes but one follows. The message counts entries from 0 and calls this one
// "(empty)", since it holds no bytes when the error is raised.
TEST(FlashListStreaming, DamagedEntryStopsTheLoadNamingTheEntry) {
  TMemoryStream stream = StreamOf(
      List("Movies", Entry("a", 0, std::string(1, '\0')) + Entry("b", 0, "\x03" + Sized("b.swf") + Int(99) + "b")));
  try {
    LoadFlashList(stream);
    FAIL() << "accepted";
  } catch (const EFilerError& e) {
    EXPECT_NE(std::string(e.what()).find("entry 1 \"(empty)\" of Movies"), std::string::npos) << e.what();
  }
}

// The header is the same as a list's; the class name "TForm" is what makes the load fail.
TEST(FlashListStreaming, AnotherComponentIsNotAList) {
  TMemoryStream stream = StreamOf(std::string("FLCS\x01", 5) + Sized("TForm") + Sized("Form1") + std::string(1, '\0'));
  EXPECT_THROW(LoadFlashList(stream), EFilerError);
}

}  // namespace
}  // namespace foliant::movie::list
