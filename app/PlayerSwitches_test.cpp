/*
 * Runs a table of argument lists through WebReaderSwitch, from the empty list to near misses such
 * as "/W" and "--W".
 */
#include "app/PlayerSwitches.h"

#include <gtest/gtest.h>

namespace foliant::app {
namespace {

TEST(WebReaderSwitch, IsTheLetterWAfterADashInEitherCase) {
  const struct {
    std::vector<std::string> args;
    bool expect;
  } cases[] = {
      {{}, false},
      {{"-W"}, true},
      {{"-w"}, true},
      {{"-D", "-Fbook.log", "-W"}, true},
      {{"-Wide"}, true},  // read by its letter, as -D is
      {{"-D", "-Fweb.log"}, false},
      {{"W"}, false},
      {{"/W"}, false},
      {{"-"}, false},
      {{"--W"}, false},
  };
  for (const auto& c : cases) {
    // Brackets show where each argument ends, so a failure message identifies its row; the empty
    // list prints nothing.
    std::string joined;
    for (const std::string& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(WebReaderSwitch(c.args), c.expect) << joined;
  }
}

}  // namespace
}  // namespace foliant::app
