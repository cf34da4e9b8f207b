/*
 * Checks the web's side of a book's names: decoding a request, choosing its answer, and telling
 * which names a browser can ask for. A set of names stands for the book, so no server or payload
 * is needed.
 */
#include "names/WebRequest.h"

#include <gtest/gtest.h>

#include <set>

namespace foliant::names {
namespace {

TEST(WebRequest, DecodesEveryValidEscapeAndKeepsALoneSign) {
  const struct {
    const char* escaped;
    std::optional<std::string> name;
  } cases[] = {
      {"a%20b.png", "a b.png"},   {"100%.jpg", "100%.jpg"}, {"100%25.jpg", "100%.jpg"},
      {"%E2%82%AC.png", "\xE2\x82\xAC.png"}, {"a%2.png", "a%2.png"}, {"a%zz.png", "a%zz.png"},
      {"a%00.png", std::nullopt}, {"end%", "end%"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeRequestPath(c.escaped), c.name) << c.escaped;
}

TEST(WebRequest, TheBookItemWinsOverThePlayersMovieOfItsName) {
  // "mojave.jpg" also names a player's movie, so its row shows the order of the two lookups;
  // "100%.jpg" shows that a lone sign reaches the lookup undecoded.
  const std::set<std::string> items = {"mojave.jpg", "pages/p1.jpg", "100%.jpg"};
  const auto hasItem = [&](const std::string& name) { return items.count(name) > 0; };
  const struct {
    const char* escaped;
    TWebAnswerKind kind;
    const char* name;
  } cases[] = {
      {"mojave.jpg", TWebAnswerKind::Item, "mojave.jpg"},
      {"Steel.swf", TWebAnswerKind::PlayerMovie, ""},
      {"pages/p1.jpg", TWebAnswerKind::Item, "pages/p1.jpg"},
      {"100%.jpg", TWebAnswerKind::Item, "100%.jpg"},
      {"photo.jpeg", TWebAnswerKind::None, ""},
      {"pages/../p1.jpg", TWebAnswerKind::None, ""},
      {"none.png", TWebAnswerKind::None, ""},
  };
  for (const auto& c : cases) {
    const TWebAnswer answer = AnswerBookRequest(c.escaped, hasItem);
    EXPECT_EQ(answer.Kind, c.kind) << c.escaped;
    // Name is compared for items only, since the other answers leave it empty.
    if (c.kind == TWebAnswerKind::Item) EXPECT_EQ(answer.Name, c.name) << c.escaped;
  }
}

TEST(WebRequest, WhatABrowserCanAskFor) {
  for (const char* name : {"a.png", "pages/p1.jpg", "100%.jpg", "a b.png", "\xC3\xA9.png"})
    EXPECT_TRUE(BrowserCanAsk(name)) << name;
  // "a%20b.png" fails because its escape would be decoded on arrival, while "a b.png" above
  // passes: a blank is no escape.
  for (const char* name : {"a?b.png", "a#b.png", "a%20b.png", "a\tb.png", "a\\b.png", "../a.png", "./a.png"})
    EXPECT_FALSE(BrowserCanAsk(name)) << name;
}

}  // namespace
}  // namespace foliant::names
