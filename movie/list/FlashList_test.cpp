// The list, its entries and finding an entry by name.
#include "movie/list/FlashList.h"

#include <gtest/gtest.h>

#include <string>

namespace foliant::movie::list {
namespace {

// Bytes go in at the stream's current position, which is the start for a new entry. With empty
// Bytes the stream stays at size 0, so FlashStore reads "(empty)" whatever Name is.
void Fill(TovFlashStream* Entry, const std::string& Name, const std::string& Bytes) {
  Entry->SetEntryName(Name);
  Entry->MovieStream().WriteBuffer(Bytes.data(), Bytes.size());
}

TEST(FlashList, NewEntryIsEmptyAndNamedEmpty) {
  TovFlashList list(nullptr);
  TovFlashStream* entry = list.Flashs()->Add();
  EXPECT_EQ(entry->MovieStream().Size(), 0);
  EXPECT_EQ(entry->EntryName(), "(empty)");
  EXPECT_EQ(entry->FlashStore(), "(empty)");
  EXPECT_EQ(entry->DisplayName(), "(empty)");
  EXPECT_EQ(entry->Tag(), 0);
  EXPECT_EQ(list.Flashs()->Owner(), &list);
  EXPECT_EQ(list.Flashs()->Items(0), entry);
}

TEST(FlashList, FlashStoreIsTheNameOnlyWhileThereAreBytes) {
  TovFlashList list(nullptr);
  TovFlashStream* entry = list.Flashs()->Add();
  entry->SetEntryName("Intro.swf");
  EXPECT_EQ(entry->FlashStore(), "(empty)");
  entry->MovieStream().WriteBuffer("FWS", 3);
  EXPECT_EQ(entry->FlashStore(), "Intro.swf");
  entry->SetFlashStore("Other.swf");
  EXPECT_EQ(entry->FlashStore(), "Intro.swf") << "writing FlashStore does nothing";
  EXPECT_EQ(entry->EntryName(), "Intro.swf");
}

// The search goes by FlashStore, not EntryName: "Named.swf" finds nothing, while "(empty)" finds
// entry 1. The lowest index wins, so "intro.SWF" gives 0 although entry 2 matches too.
TEST(FlashList, FindByName) {
  TovFlashList list(nullptr);
  TovFlashCollection& flashs = *list.Flashs();
  Fill(flashs.Add(), "Intro.swf", "FWS");     // 0
  Fill(flashs.Add(), "Named.swf", "");        // 1: no bytes, so "(empty)"
  Fill(flashs.Add(), "intro.swf", "CWS");     // 2: same name, later
  Fill(flashs.Add(), "", "");                 // 3: no bytes either
  // The literal is split because a hex escape takes in every hex digit after it, and the b and e
  // of "ber" would count as such.
  Fill(flashs.Add(), "\xDC" "ber.SWF", "x");  // 4: Windows-1252 Ü; only ASCII letters fold
  struct Case {
    const char* name;
    int index;  // -1: none
  } cases[] = {
      {"intro.SWF", 0},   {"INTRO.SWF", 0},         {"(empty)", 1}, {"(EMPTY)", 1}, {"Named.swf", -1},
      {"Intro", -1},      {"", -1},                 {"\xDC" "BER.swf", 4},  {"\xFC" "ber.SWF", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TovFlashStream* found = list.FindByName(c.name);
    // A null result is mapped to -1, so that found and missing names go through one comparison.
    EXPECT_EQ(found ? found->Index() : -1, c.index);
  }
  EXPECT_EQ(TovFlashList(nullptr).FindByName("(empty)"), nullptr) << "a list without entries";
}

TEST(FlashList, FreeingAnEntryMovesTheLaterOnesUp) {
  TovFlashList list(nullptr);
  TovFlashStream* first = list.Flashs()->Add();
  TovFlashStream* second = list.Flashs()->Add();
  // The entry leaves its collection as it is destroyed, so second goes from index 1 to 0 without a
  // call on the list.
  delete first;
  EXPECT_EQ(list.Flashs()->Count(), 1);
  EXPECT_EQ(second->Index(), 0);
}

TEST(FlashList, OwnerFreesTheListWithItsEntries) {
  ui::TComponent form(nullptr);
  // The test must not delete the list: the form owns it and frees it on going out of scope.
  auto* list = new TovFlashList(&form);
  Fill(list->Flashs()->Add(), "a.swf", std::string(1000, 'a'));
  EXPECT_EQ(form.Components().size(), 1u);
  // The sanitize tree's leak check finds an entry or its bytes left behind.
}

}  // namespace
}  // namespace foliant::movie::list
