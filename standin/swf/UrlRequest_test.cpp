/*
 * Two tables of examples pin down how getURL actions are sorted and how names are resolved. Each
 * row runs on its own under a trace naming its input, so one failing row does not hide the others.
 */
#include "standin/swf/UrlRequest.h"

#include <gtest/gtest.h>

namespace standin::swf {
namespace {

using Kind = UrlRequest::Kind;

TEST(ClassifyGetUrl, TellsCommandsLayerLoadsAndTheRestApart) {
  // Layer is -1 in every row that is not a layer load. The near misses matter most: no digits, a
  // letter after the digits, a minus sign, a number beyond int and an empty URL must all end as
  // Ignored.
  const struct {
    GetUrl action;
    Kind kind;
    std::string command, args;
    int layer;
  } cases[] = {
      {{"FSCommand:fullscreen", "true"}, Kind::FsCommand, "fullscreen", "true", -1},
      {{"fscommand:quit", ""}, Kind::FsCommand, "quit", "", -1},
      {{"FSCommand:", "x"}, Kind::FsCommand, "", "x", -1},
      {{"FSCommand:load", "_level1"}, Kind::FsCommand, "load", "_level1", -1},
      {{"pages/page1.png", "_level1"}, Kind::LoadLayer, "", "", 1},
      {{"intro.swf", "_level0"}, Kind::LoadLayer, "", "", 0},
      {{"a.jpg", "_LEVEL12"}, Kind::LoadLayer, "", "", 12},
      {{"a.jpg", "_level"}, Kind::Ignored, "", "", -1},
      {{"a.jpg", "_level1x"}, Kind::Ignored, "", "", -1},
      {{"a.jpg", "_level-1"}, Kind::Ignored, "", "", -1},
      {{"a.jpg", "_level99999999999"}, Kind::Ignored, "", "", -1},
      {{"", "_level1"}, Kind::Ignored, "", "", -1},
      {{"http://example.invalid/", "_blank"}, Kind::Ignored, "", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action.Url + " -> " + c.action.Target);
    const UrlRequest r = ClassifyGetUrl(c.action);
    EXPECT_EQ(r.What, c.kind);
    EXPECT_EQ(r.Command, c.command);
    EXPECT_EQ(r.Args, c.args);
    EXPECT_EQ(r.Layer, c.layer);
    // Url is filled for layer loads only; for a command the text goes into Command and Args
    // instead.
    EXPECT_EQ(r.Url, c.kind == Kind::LoadLayer ? c.action.Url : "");
  }
}

TEST(ResolveUrl, ResolvesAgainstTheAskingMoviesUrl) {
  // In the drive-letter row "C:" is taken as the scheme, so the path is "/books/book.swf" and its
  // last segment is replaced. "FSCommand:x" also begins like a scheme and therefore comes back
  // unchanged. In the "?x=1" row the base loses its query while the reference keeps its own.
  const struct {
    const char* base;
    const char* reference;
    const char* resolved;
  } cases[] = {
      {"http://book.local/book.swf", "pages/page1.png", "http://book.local/pages/page1.png"},
      {"http://book.local/sub/intro.swf", "pic.jpg", "http://book.local/sub/pic.jpg"},
      {"http://book.local/sub/intro.swf", "../pic.jpg", "http://book.local/pic.jpg"},
      {"http://book.local/sub/intro.swf", "./pic.jpg", "http://book.local/sub/pic.jpg"},
      {"http://book.local/sub/intro.swf", "/top.jpg", "http://book.local/top.jpg"},
      {"http://book.local/a/b.swf?x=1", "c.xml?y=2", "http://book.local/a/c.xml?y=2"},
      {"http://book.local", "p.png", "http://book.local/p.png"},
      {"http://book.local/book.swf", "http://other.invalid/x.swf", "http://other.invalid/x.swf"},
      {"http://book.local/book.swf", "FSCommand:x", "FSCommand:x"},
      {"http://book.local/book.swf", "//cdn.invalid/x.swf", "http://cdn.invalid/x.swf"},
      {"file:///C:/books/book.swf", "pages/p.png", "file:///C:/books/pages/p.png"},
      {"C:/books/book.swf", "pages/p.png", "C:/books/pages/p.png"},
      {"dir/book.swf", "p.png", "dir/p.png"},
      // A movie loaded by a bare name hands its own names on bare.
      {"book.swf", "pages/page1.png", "pages/page1.png"},
      {"", "flvplayback.swf", "flvplayback.swf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.reference);
    EXPECT_EQ(ResolveUrl(c.base, c.reference), c.resolved);
  }
}

}  // namespace
}  // namespace standin::swf
