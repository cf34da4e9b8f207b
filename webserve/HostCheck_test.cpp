/*
 * Checks the accepted hosts against near misses. Port 81230 begins with the right 8123, and
 * "localhost.evil.example" begins with an accepted name, so a comparison by prefix would let both
 * through.
 */
#include "webserve/HostCheck.h"

#include <gtest/gtest.h>

namespace foliant::webserve {
namespace {

TEST(HostCheck, OnlyTheLoopbackNamesWithTheServersPort) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1:8123", true},
      {"localhost:8123", true},
      {"LocalHost:8123", true},
      {"127.0.0.1", false},
      {"127.0.0.1:8124", false},
      {"127.0.0.1:81230", false},
      {"evil.example:8123", false},
      {"localhost.evil.example:8123", false},
      {"127.0.0.2:8123", false},
      {"[::1]:8123", false},
      {"", false},
  };
  for (const auto& [host, own] : cases) EXPECT_EQ(IsOwnHost(host, 8123), own) << host;
}

}  // namespace
}  // namespace foliant::webserve
