// The action strings of movies as authoring tools write them, and of movies
// cut short or forged.
#include "tools/pack/check/SwfStrings.h"

#include <gtest/gtest.h>

#include "tools/pack/check/testing/ActionMovie.h"

namespace foliant::pack::check {
namespace {

using namespace testing;
using Strings = std::vector<std::string>;

// A function's body follows its DefineFunction record in the action list.
Bytes FunctionPushing(const std::string& text) {
  const Bytes body = PushStrings({text});
  Bytes record;
  AppendText(record, "show");
  PutLe16(record, 0);  // no parameters
  // The body's size is stated inside the record, but the body itself is appended after it, outside
  // the record's own length. A reader that steps over the record therefore lands on the body's
  // first action.
  PutLe16(record, uint32_t(body.size()));
  Bytes actions = Action(0x9B, record);
  Append(actions, body);
  return actions;
}

// less must not exceed the size, or the subtraction wraps round to a huge length.
Bytes Cut(Bytes bytes, size_t less) {
  bytes.resize(bytes.size() - less);
  return bytes;
}

// signature needs four characters, the three letters and the version byte. The declared size is
// written as given, which lets a case forge it.
Bytes WithHeader(const char* signature, uint32_t declared, const Bytes& rest) {
  Bytes b(signature, signature + 4);
  PutLe32(b, declared);
  Append(b, rest);
  return b;
}

TEST(SwfStrings, ReadsTheStringsOfEveryActionTag) {
  Bytes pooled = ConstantPool({"pages/p1.png", "loadMovie"});
  // The empty string is pushed to show that it is dropped: no expected list contains it.
  Append(pooled, PushStrings({"PIC.PNG", ""}));
  Append(pooled, GetUrl("next.swf"));
  const Bytes timeline = Movie({DoAction(pooled)});
  // Cutting eight bytes takes the four of the closing ShowFrame and End and four more from the
  // second DoAction, whose stated length then exceeds what is left.
  const Bytes twoTags = Movie({DoAction(PushStrings({"a.mp3"})), DoAction(PushStrings({"b.jpg"}))});
  Bytes forgedTag = Movie({});
  forgedTag.resize(forgedTag.size() - 4);  // ShowFrame and End give way to a tag longer than the file
  // The low six bits, all set, say that a 32-bit length follows; the bits above them hold tag code
  // 12.
  PutLe16(forgedTag, 12u << 6 | 0x3F);
  PutLe32(forgedTag, 0xFFFFFFF0u);
  // The pool claims 65,535 strings and holds one. Reading stops at the second, and since the
  // action record itself is whole, the movie still counts as read to its end.
  const Bytes forgedPool = Movie({DoAction(Action(0x88, Bytes{0xFF, 0xFF, 'x', '.', 'p', 'n', 'g', 0}))});

  // In the short header, 0xF8 gives a field width of 31 bits, so the rectangle needs (5 + 4 * 31 +
  // 7) / 8 = 17 bytes where one is present.
  const struct {
    const char* name;
    Bytes movie;
    Strings strings;
    bool readToEnd;
  } cases[] = {
      {"constant pool, push and getURL", timeline, {"pages/p1.png", "loadMovie", "PIC.PNG", "next.swf"}, true},
      {"zlib-compressed", Movie({DoAction(pooled)}, 10, true), {"pages/p1.png", "loadMovie", "PIC.PNG", "next.swf"},
       true},
      {"DoInitAction, a sprite's DoAction, a function's body",
       Movie({DoInitAction(3, PushStrings({"a.mp3"})), Sprite(4, {DoAction(PushStrings({"b.jpg"}))}),
              DoAction(FunctionPushing("c.flv"))}),
       {"a.mp3", "b.jpg", "c.flv"}, true},
      {"AS3 string pool", Movie({DoAbc({"music.mp3", "Main"})}, 9), {"music.mp3", "Main"}, true},
      {"cut short in its second tag: the first tag's strings", Cut(twoTags, 8), {"a.mp3"}, false},
      {"a tag longer than the file", forgedTag, {}, false},
      {"a constant pool counting more strings than it holds", forgedPool, {"x.png"}, true},
      {"LZMA-compressed", WithHeader("ZWS\x0d", 100, Bytes(20, 0)), {}, false},
      {"compressed, declaring 4 GB", WithHeader("CWS\x0a", 0xFFFFFFFFu, Bytes(20, 0)), {}, false},
      {"compressed, damaged", WithHeader("CWS\x0a", 100, Bytes(20, 0xAB)), {}, false},
      {"header cut short", WithHeader("FWS\x08", 9, Bytes{0xF8}), {}, false},
      {"no movie", Bytes{'<', 'h', 't', 'm', 'l', '>', ' ', ' ', ' '}, {}, false},
  };
  for (const auto& c : cases) {
    const TMovieStrings read = ReadMovieStrings(Text(c.movie));
    EXPECT_EQ(read.Strings, c.strings) << c.name;
    // Checked apart from the strings, because a movie that fails midway keeps those found before
    // the fault.
    EXPECT_EQ(!read.Unreadable, c.readToEnd) << c.name << ": " << read.Unreadable.value_or("");
  }
}

TEST(SwfStrings, SaysWhyAMovieCannotBeRead) {
  // The exact text matters because CheckMovie sets it in brackets inside its own sentence.
  EXPECT_EQ(ReadMovieStrings(Text(WithHeader("ZWS\x0d", 100, Bytes(20, 0)))).Unreadable,
            "it is compressed with LZMA, which this tool cannot read");
  EXPECT_FALSE(LooksLikeMovie("FWS\x08"));  // shorter than a header
  EXPECT_TRUE(LooksLikeMovie(Text(Movie({}))));
}

}  // namespace
}  // namespace foliant::pack::check
