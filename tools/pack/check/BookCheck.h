#pragma once
// What the building tool finds wrong with a book folder (or a book) before it
// writes anything: mistakes that make a book that cannot play are errors,
// names the reader may miss are warnings.

#include <filesystem>
#include <ostream>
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
// Names are compared in the default code page (1252) or in codePage, as the
// book will be built.
std::vector<TCheckFinding> CheckBookFolder(const std::filesystem::path& folder);
std::vector<TCheckFinding> CheckBookFolder(const std::filesystem::path& folder, unsigned codePage);

// The same findings for a book's items (a folder's shape aside).
std::vector<TCheckFinding> CheckBook(const std::filesystem::path& book, unsigned codePage);

// True when any finding is an error: nothing may be written then.
bool HasErrors(const std::vector<TCheckFinding>& findings);

// Checks the folder before anything is written from it, as build, a dropped
// folder and web do: prints every finding's line to err and returns false
// when any is an error.
bool ReportFolderCheck(const std::filesystem::path& folder, unsigned codePage, std::ostream& err);

// One line for a finding: "error: ExeConfig.xml, line 3: ...".
std::string FindingLine(const TCheckFinding& finding);

// The same with the file named by its path in the folder (the folder's own
// path for a finding about the folder), as the command line prints it.
std::string FindingLine(const TCheckFinding& finding, const std::filesystem::path& folder);

}  // namespace foliant::pack
