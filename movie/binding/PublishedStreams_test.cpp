/*
 * Checks that publishing again for one layer replaces its entry and leaves the other layer's
 * alone, while bytes fetched earlier stay readable.
 */
#include "movie/binding/PublishedStreams.h"

#include <gtest/gtest.h>

#include <regex>

namespace foliant::movie::binding {
namespace {

TEST(PublishedStreams, ALayerKeepsOnlyItsLatestEntry) {
  TPublishedStreams table;
  const std::string first = table.Publish(0, "FWS-one");
  const std::string other = table.Publish(1, "FWS-two");
  // Taken before layer 0 is published again, which leaves this pointer the sole owner of the old
  // bytes.
  TPublishedStreams::Bytes held = table.Find(first);
  const std::string second = table.Publish(0, "FWS-three");

  for (const std::string& id : {first, other, second}) EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{8}")));
  EXPECT_NE(first, second);
  EXPECT_NE(other, second);
  EXPECT_EQ(table.Find(first), nullptr);
  ASSERT_NE(table.Find(second), nullptr);
  EXPECT_EQ(*table.Find(second), "FWS-three");
  EXPECT_EQ(*table.Find(other), "FWS-two");
  EXPECT_EQ(table.Count(), 2u);
  // A copy already handed out outlives its entry.
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(*held, "FWS-one");
  // Counting starts at 1, so three publications cannot produce this identifier.
  EXPECT_EQ(table.Find("00000000"), nullptr);
}

}  // namespace
}  // namespace foliant::movie::binding
