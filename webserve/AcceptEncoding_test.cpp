/*
 * Runs AcceptsGzip over a table of Accept-Encoding values, from an empty field to refusals by q=0,
 * and compares its verdict with the expected one.
 */
#include "webserve/AcceptEncoding.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

TEST(AcceptEncoding, GzipByNameOrByStarUnlessRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"gzip", true},
      {"gzip, deflate, br, zstd", true},
      {"deflate, br", false},
      {"GZIP;q=0.5", true},
      {"x-gzip", true},
      {"identity", false},
      {"*", true},
      {"*;q=0", false},
      {"gzip;q=0", false},
      {"gzip;q=0.000, *", false},  // refused by name: the star does not bring it back
      {"gzip ; q=0.001", true},
      {"br, *;q=0.1", true},
      {"gzipped", false},
      {" , ,gzip", true},
  };
  // The message quotes the value, so that an empty or blank-led one can still be read.
  for (const auto& [header, taken] : cases) EXPECT_EQ(AcceptsGzip(header), taken) << '"' << header << '"';
}

}  // namespace
}  // namespace foliant::webserve
