// Prints, for each row of the names' conformance table, the names.json a web
// edition of the row's book holds and which item each of its files is:
// the worker's side of the table, run by webserve/web/sw_conformance_test.js.
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "base/CodePage.h"
#include "base/IntegerText.h"
#include "names/PlayerMovies.h"
#include "names/testing/Conformance.h"
#include "payload/ItemDirectory.h"
#include "tools/pack/web/WebEdition.h"

using namespace foliant;

int main() {
  try {
    std::map<std::string, std::string> movies;
    for (std::string_view movie : names::kPlayerMovies)
      movies.emplace(std::string(movie), "movies/" + std::string(movie) + ".swf");
    std::string out = "[";
    for (const auto& row : names::testing::ConformanceRows()) {
      std::vector<pack::web::TBookEntry> entries;
      const std::string directory = names::testing::DirectoryText(row);
      for (const payload::TDirectoryEntry& entry : payload::ParseDirectory(directory))
        entries.push_back({std::string(entry.Name), IntegerTextOr(entry.IndexText, 0)});
      const pack::web::TEditionPlan plan = pack::web::PlanEdition(entries, names::testing::kConformanceCodePage);
      std::string table = pack::web::NameTableJson(plan, movies);
      table.pop_back();  // its line feed
      if (out.size() > 1) out += ",\n";
      out += "{\"table\":" + table + ",\"files\":{";
      bool first = true;
      for (const pack::web::TPlannedItem& item : plan.Items) {
        if (!first) out += ',';
        first = false;
        // The files' names hold no character that JSON escapes (the table's
        // names are plain).
        out += "\"" + item.Path + "\":" + std::to_string(item.Item);
      }
      out += "}}";
    }
    out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
