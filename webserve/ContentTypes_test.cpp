/*
 * Checks the type lookup on plain, nested and extensionless names: "a.tar.jpg" must go by "jpg"
 * alone, "Intro.FLV" must match in capitals, and the dot in "v1.0/notes" must not count.
 */
#include "webserve/ContentTypes.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

TEST(ContentTypes, ByTheLastExtensionLetterCaseIgnored) {
  const std::pair<const char*, const char*> cases[] = {
      {"book.swf", "application/x-shockwave-flash"},
      {"video/Intro.FLV", "video/x-flv"},
      {"ExeConfig.xml", "text/xml"},
      {"pages/p1.png", "image/png"},
      {"a.tar.jpg", "image/jpeg"},
      {"ruffle.wasm", "application/wasm"},
      {"notes", "application/octet-stream"},
      {"v1.0/notes", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(ContentTypeOf(name), type) << name;
}

}  // namespace
}  // namespace foliant::webserve
