/*
 * Runs WindowRequest over a table of argument lists and checks both whether it asks for the window
 * and which folder it names.
 */
#include "tools/pack/builder/WindowArgs.h"

#include <gtest/gtest.h>

namespace foliant::pack::builder {
namespace {

TEST(WindowArgs, NoArgumentsOrWindowOpenTheWindowAndNothingElseDoes) {
  struct Case {
    std::vector<std::string> args;
    bool window;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{}, true, std::nullopt},
      {{"--window"}, true, std::nullopt},
      {{"--window", "C:\\books\\My Book"}, true, "C:\\books\\My Book"},
      {{"--window", "a", "b"}, false, std::nullopt},
      {{"C:\\books\\My Book"}, false, std::nullopt},  // dropped on the icon: built as before
      {{"build", "--window"}, false, std::nullopt},
      {{"help"}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // An empty list has no first argument to name the row by, so it gets a label of its own.
    SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args[0]);
    const auto request = WindowRequest(c.args);
    // A mismatch here ends the test, leaving later rows unchecked.
    ASSERT_EQ(request.has_value(), c.window);
    if (request) {
      EXPECT_EQ(request->Folder, c.folder);
    }
  }
}

}  // namespace
}  // namespace foliant::pack::builder
