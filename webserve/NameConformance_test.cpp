// The conformance table's rows as the book's server answers them: the
// request a browser sends for the name, routed, and the item looked up in
// the row's directory by the server's name table.
#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "names/testing/Conformance.h"
#include "webserve/NameTable.h"
#include "webserve/RequestRoute.h"

namespace foliant::webserve {
namespace {

using names::testing::kConformanceCodePage;

std::string ServerAnswer(const names::testing::TConformanceRow& row) {
  const TNameTable table(names::testing::DirectoryText(row), kConformanceCodePage);
  const auto itemOf = [&](const std::string& utf8) {
    const std::optional<std::string> narrow = Utf8ToCodePage(utf8, kConformanceCodePage);
    return narrow ? table.Find(*narrow) : 0;
  };
  const TRoute route =
      RouteRequest(names::testing::BrowserPath(row.Asked), [&](const std::string& name) { return itemOf(name) > 0; });
  switch (route.Kind) {
    case TRouteKind::BookItem: return "item " + std::to_string(itemOf(route.Name));
    case TRouteKind::Resource: return "movie " + route.Name.substr(0, route.Name.rfind('.'));
    default: return "none";
  }
}

TEST(NameConformance, TheServerAnswersEveryRowAsTheTableSays) {
  const auto rows = names::testing::ConformanceRows();
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows)
    EXPECT_EQ(ServerAnswer(row), row.Web) << row.What << ": " << row.Asked << " sent as "
                                          << names::testing::BrowserPath(row.Asked);
}

}  // namespace
}  // namespace foliant::webserve
