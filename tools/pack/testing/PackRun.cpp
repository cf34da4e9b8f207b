/*
 * Runs the tool's command inside the test process with its two streams captured as text, and makes
 * scratch folders for tests.
 */
#include "tools/pack/testing/PackRun.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/pack/PackCommand.h"

namespace foliant::pack::testing {

TPackRun RunPack(const std::vector<std::string>& args, const std::filesystem::path& toolDir,
                 std::string_view webReader) {
  std::ostringstream out, err;
  const int code = RunPackCommand(args, out, err, toolDir, webReader);
  return {code, out.str(), err.str()};
}

std::filesystem::path FreshTestFolder(const std::string& kind) {
  // current_test_info is null when no test is running, so call this from a test or its SetUp, not
  // from a static initializer.
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
      ("foliant-" + kind + "-" + std::to_string(unit.random_seed()) + "-" + unit.current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace foliant::pack::testing
