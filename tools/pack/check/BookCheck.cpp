#include "tools/pack/check/BookCheck.h"

namespace foliant::pack {

std::vector<TCheckFinding> CheckBookFolder(const std::filesystem::path&) { return {}; }

bool HasErrors(const std::vector<TCheckFinding>& findings) {
  for (const TCheckFinding& finding : findings)
    if (finding.Level == TFindingLevel::Error) return true;
  return false;
}

std::string FindingLine(const TCheckFinding& finding) {
  std::string line = finding.Level == TFindingLevel::Error ? "error: " : "warning: ";
  if (!finding.File.empty()) {
    line += finding.File;
    if (finding.Line > 0) line += ", line " + std::to_string(finding.Line);
    line += ": ";
  }
  return line + finding.Text;
}

}  // namespace foliant::pack
