// Components written to a stream and read back: the stored form byte by
// byte, a round trip of every kind of property, and damaged streams refused.
#include "ui/Filer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "ui/Collection.h"
#include "ui/Component.h"

namespace foliant::ui {
namespace {

// An item owns a collection and that collection creates items, so one class has to be named before
// it is complete. The item can therefore hold its children only through a pointer.
class TSampleItems;

// An item with a value, a note, and items of its own (for nesting).
class TSampleItem : public TCollectionItem {
 public:
  explicit TSampleItem(TCollection* Collection);
  ~TSampleItem() override;
  const char* ClassName() const override { return "TSampleItem"; }
  void DefineProperties(TFiler& Filer) override;

  int32_t Value = 0;
  std::string Note;
  TSampleItems* Children;
};

class TSampleItems : public TCollection {
 public:
  TSampleItem* At(int32_t Index) const { return static_cast<TSampleItem*>(Item(Index)); }

 protected:
  TCollectionItem* CreateItem() override { return new TSampleItem(this); }
};

// The new collection starts without items, so building an item does not go on to build further
// levels.
TSampleItem::TSampleItem(TCollection* Collection) : TCollectionItem(Collection), Children(new TSampleItems) {}
TSampleItem::~TSampleItem() { delete Children; }

// One list of definitions serves both directions: the first function supplies the value when
// writing, the second takes it when reading. The order of the calls is the order of the stored
// bytes, which the byte-by-byte test spells out.
void TSampleItem::DefineProperties(TFiler& Filer) {
  Filer.DefineInteger("Value", [this] { return Value; }, [this](int32_t v) { Value = v; });
  Filer.DefineString("Note", [this] { return Note; }, [this](const std::string& v) { Note = v; });
  Filer.DefineCollection("Children", *Children);
}

class TSample : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TSample"; }
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineInteger("Tag", [this] { return Tag; }, [this](int32_t v) { Tag = v; });
    Filer.DefineString("Caption", [this] { return Caption; }, [this](const std::string& v) { Caption = v; });
    // The stream handed to the reading function holds this property's bytes alone, so its size is
    // the length to allocate. The last argument decides whether the property is written at all.
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { Data.assign(static_cast<size_t>(s.Size()), '\0'); s.ReadBuffer(Data.data(), Data.size()); },
        [this](TStream& s) { s.WriteBuffer(Data.data(), Data.size()); }, !Data.empty());
    Filer.DefineCollection("Items", Items);
  }

  int32_t Tag = 0;
  std::string Caption;
  std::string Data;
  TSampleItems Items;
  bool WasLoaded = false;

 protected:
  // WasLoaded lets the round trip check that reading a component makes this call.
  void Loaded() override {
    TComponent::Loaded();
    WasLoaded = true;
  }
};

// Least significant byte first, whatever the machine's own order. The unsigned copy makes the
// shifts work on the plain bit pattern: -2 becomes FE FF FF FF.
std::string Int(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}
// A four-byte length, then the characters without a terminator: "Hi" gives 02 00 00 00 48 69, and
// an empty string just four zero bytes.
std::string Sized(const std::string& s) { return Int(static_cast<int32_t>(s.size())) + s; }
// The name's length takes a single byte, unlike the lengths made by Sized. The types used below
// are 1 for an integer, 2 for a string, 3 for binary data and 4 for a collection; Prop("Tag", 1)
// gives 03 54 61 67 01.
std::string Prop(const std::string& name, char type) { return std::string(1, static_cast<char>(name.size())) + name + type; }
// Built by count, because the literal "\0" converted to a string would be empty. The same zero
// byte ends a property list, where a name length would stand, and a collection, where an item
// marker would stand.
const std::string kEnd(1, '\0');
// Four signature characters and the version byte, followed by the class name and the component's
// name.
const std::string kHead = std::string("FLCS\x01", 5) + Sized("TSample") + Sized("Sample1");

std::string Write(TComponent& c) {
  TMemoryStream s;
  TWriter(s).WriteComponent(c);
  return std::string(s.View());
}

// Writing leaves the position at the end, so it is set back for the reader to start at the first
// byte.
TMemoryStream StreamOf(const std::string& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), bytes.size());
  s.SetPosition(0);
  return s;
}

TEST(Filer, StoredFormByteByByte) {
  TSample sample(nullptr);
  sample.SetName("Sample1");
  sample.Tag = -2;
  sample.Caption = "Hi";
  // The explicit length is needed because the literal begins with a zero byte, where a plain
  // conversion would stop.
  sample.Data = std::string("\x00\xFF", 2);
  auto* item = static_cast<TSampleItem*>(sample.Items.Add());
  item->Value = 7;
  // Each item is announced by a byte 01. After "Children" the first end marker closes that empty
  // collection and the second closes the item's own properties.
  const std::string expected = kHead +                                         //
                               Prop("Tag", 1) + Int(-2) +                      //
                               Prop("Caption", 2) + Sized("Hi") +              //
                               Prop("Data", 3) + Sized(std::string("\x00\xFF", 2)) +  //
                               Prop("Items", 4) +                              //
                               "\x01" + Prop("Value", 1) + Int(7) + Prop("Note", 2) + Sized("") +
                               Prop("Children", 4) + kEnd + kEnd +             // item 0 and its children
                               kEnd +                                          // end of Items
                               kEnd;                                           // end of the component
  EXPECT_EQ(Write(sample), expected);
}

TEST(Filer, RoundTripOfEveryKindOfProperty) {
  TSample original(nullptr);
  original.SetName("Sample1");
  // The values sit at the edges of the format: the lowest integer, a string with a zero inside,
  // and data longer than a 16-bit length could express.
  original.Tag = INT32_MIN;
  original.Caption = std::string("a\0b", 3);
  original.Data = std::string(70000, '\xAB');
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<TSampleItem*>(original.Items.Add());
    item->Value = i * 100;
    item->Note = "note " + std::to_string(i);
  }
  original.Items.At(1)->Children->Add();
  original.Items.At(1)->Children->At(0)->Note = "nested";

  // The eight extra bytes show that the reader stops at the component's end marker instead of
  // consuming the whole stream.
  TMemoryStream stream = StreamOf(Write(original) + "trailing");
  TSample copy(nullptr);
  copy.Items.Add();  // replaced, not appended to
  TReader(stream).ReadComponent(copy);

  EXPECT_EQ(stream.Position(), stream.Size() - 8) << "left behind the end marker";
  EXPECT_EQ(copy.Name(), "Sample1");
  EXPECT_EQ(copy.Tag, INT32_MIN);
  EXPECT_EQ(copy.Caption, original.Caption);
  EXPECT_EQ(copy.Data, original.Data);
  // A wrong count ends the test here, before the loop could ask for items that do not exist.
  ASSERT_EQ(copy.Items.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy.Items.At(i)->Value, i * 100);
    EXPECT_EQ(copy.Items.At(i)->Note, "note " + std::to_string(i));
    EXPECT_EQ(copy.Items.At(i)->Index(), i);
  }
  ASSERT_EQ(copy.Items.At(1)->Children->Count(), 1);
  EXPECT_EQ(copy.Items.At(1)->Children->At(0)->Note, "nested");
  EXPECT_TRUE(copy.WasLoaded);
  EXPECT_FALSE(copy.IsLoading());
}

// Only the empty binary property is left out; a zero Tag and an empty Caption are still written.
// The two end markers close Items and the component.
TEST(Filer, BinaryPropertyWithoutDataIsNotStored) {
  TSample sample(nullptr);
  sample.SetName("Sample1");
  EXPECT_EQ(Write(sample), kHead + Prop("Tag", 1) + Int(0) + Prop("Caption", 2) + Sized("") + Prop("Items", 4) +
                               kEnd + kEnd);
}

// Each message is matched as a part of the error's text, which names the path to the damage, such
// as Sample1.Items[0].Value. In "string past the end" the stored length is 6 while five characters
// remain.
TEST(Filer, DamagedStreamsAreRefusedSayingWhere) {
  const std::string items = Prop("Items", 4);
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // a part of the error's text
  } cases[] = {
      {"another signature", "FLCX" + kHead.substr(4) + kEnd, "signature"},
      {"another version", std::string("FLCS\x02", 5) + kHead.substr(5) + kEnd, "version 2"},
      {"another class", std::string("FLCS\x01", 5) + Sized("TForm") + Sized("") + kEnd, "holds a TForm, not a TSample"},
      {"class name length negative", std::string("FLCS\x01", 5) + Int(-1), "length -1 is negative"},
      {"class name past the end", std::string("FLCS\x01", 5) + Int(0x7FFFFFFF) + "TSample", "runs past the end (7 bytes left)"},
      {"unknown property", kHead + Prop("Color", 1) + Int(0) + kEnd, "Sample1.Color: TSample has no such property"},
      {"another type", kHead + Prop("Tag", 2) + Sized("1") + kEnd, "Sample1.Tag: stored as a string, but it is an integer"},
      {"unknown type", kHead + Prop("Tag", 9) + kEnd, "stored as an unknown type"},
      {"string length negative", kHead + Prop("Caption", 2) + Int(INT32_MIN) + kEnd, "Sample1.Caption: the length -2147483648"},
      {"string past the end", kHead + Prop("Caption", 2) + Int(6) + "abcde", "Sample1.Caption: the length 6 runs past"},
      {"binary past the end", kHead + Prop("Data", 3) + Int(0x7FFFFFFF) + "x", "Sample1.Data: the length 2147483647 runs past"},
      {"binary length negative", kHead + Prop("Data", 3) + Int(-5) + kEnd, "Sample1.Data: the length -5 is negative"},
      {"bad item marker", kHead + items + "\x02", "Sample1.Items: 2 where an item or the end should be"},
      {"damage inside an item", kHead + items + "\x01" + Prop("Value", 2), "Sample1.Items[0].Value: stored as a string"},
      {"no end marker", kHead + Prop("Tag", 1) + Int(1), "Sample1: the stream ends early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream stream = StreamOf(c.bytes);
    // Every case reads into a fresh component, so values left by an earlier partial read cannot
    // affect it.
    TSample sample(nullptr);
    try {
      TReader(stream).ReadComponent(sample);
      ADD_FAILURE() << "accepted";
    } catch (const EFilerError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// A stream cut anywhere is refused, never read past its end.
TEST(Filer, EveryTruncationIsRefused) {
  TSample sample(nullptr);
  sample.SetName("Sample1");
  sample.Caption = "text";
  sample.Data = "bytes";
  // With this item the stored form contains all four property types and a nested collection, so
  // the cuts fall inside each of them.
  static_cast<TSampleItem*>(sample.Items.Add())->Children->Add();
  const std::string whole = Write(sample);
  // The range includes the empty stream and leaves out the complete one, which would be accepted.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    TMemoryStream stream = StreamOf(whole.substr(0, n));
    TSample copy(nullptr);
    EXPECT_THROW(TReader(stream).ReadComponent(copy), EFilerError);
  }
}

TEST(Filer, DeepNestingIsRefused) {
  // Depth counts collections, with Items as the first. For depth 2 one item with a Children
  // collection is opened; the single end marker closes Children, the next pair closes the item and
  // Items, and the last one closes the component.
  auto nested = [](int depth) {
    std::string body = kHead + Prop("Items", 4);
    for (int i = 1; i < depth; ++i) body += "\x01" + Prop("Children", 4);
    body += kEnd;
    for (int i = 1; i < depth; ++i) body += kEnd + kEnd;
    return body + kEnd;
  };
  {
    TMemoryStream ok = StreamOf(nested(16));
    TSample sample(nullptr);
    EXPECT_NO_THROW(TReader(ok).ReadComponent(sample));
  }
  // This stream is well formed too, so its depth is the only ground for refusing it; with the case
  // above it fixes the limit at 16.
  TMemoryStream deep = StreamOf(nested(17));
  TSample sample(nullptr);
  EXPECT_THROW(TReader(deep).ReadComponent(sample), EFilerError);
}

}  // namespace
}  // namespace foliant::ui
