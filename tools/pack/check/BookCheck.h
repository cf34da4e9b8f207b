#pragma once
// What the building tool finds wrong with a book folder (or a book) before it
// writes anything: mistakes that make a book that cannot play are errors,
// names the reader may miss are warnings.

#include <filesystem>
#include <string>
#include <vector>

namespace foliant::pack {

enum class TFindingLevel { Error, Warning };

struct TCheckFinding {
  TFindingLevel Level = TFindingLevel::Error;
  std::string File;  // the file at fault, relative to the folder ("/" separated, UTF-8); empty: the folder
  int Line = 0;      // 1-based line in File; 0 when none applies
  std::string Text;  // what is wrong and what to do, in plain words
};

// Every finding for the folder, errors first, each group in a stable order.
std::vector<TCheckFinding> CheckBookFolder(const std::filesystem::path& folder);

// True when any finding is an error: nothing may be written then.
bool HasErrors(const std::vector<TCheckFinding>& findings);

// One line for a finding: "error: ExeConfig.xml, line 3: ...".
std::string FindingLine(const TCheckFinding& finding);

}  // namespace foliant::pack
