/*
 * Gathers a book's item names, movie and configuration from a folder or a finished book, then runs
 * both through the same checks. CheckBookFolder and CheckBook differ only in how they fill
 * TBookParts and in the folder-only findings; CheckParts does the common work. Failures while
 * collecting or listing become findings instead of leaving as exceptions. Results are sorted
 * errors first, and ReportFolderCheck prints them and turns them into a yes or no for callers
 * about to write.
 */
#include "tools/pack/check/BookCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "base/CodePage.h"
#include "base/Utf8Path.h"
#include "names/ItemKey.h"
#include "payload/BookFiles.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/PrintableText.h"
#include "tools/pack/check/ConfigCheck.h"
#include "tools/pack/check/FolderShape.h"
#include "tools/pack/check/NameCheck.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// What a book is made of, from a folder or from a book.
struct TBookParts {
  std::vector<check::TBookName> Items;
  // No value means the file is absent; an empty string means it is there but empty or, for a
  // folder, could not be read.
  std::optional<std::string> Movie, Config;
};

std::vector<TCheckFinding> CheckParts(const TBookParts& parts, unsigned codePage) {
  std::vector<TCheckFinding> findings;
  check::TMovieStrings strings;
  // This has to run before AskedNames below, which works on the strings filled in here.
  for (TCheckFinding& f : check::CheckMovie(parts.Movie, strings)) findings.push_back(std::move(f));
  if (parts.Config) {
    for (TCheckFinding& f : check::CheckConfig(*parts.Config)) findings.push_back(std::move(f));
  } else {
    findings.push_back({TFindingLevel::Warning, "", 0,
                        "there is no ExeConfig.xml: the book opens captioned \"Foliant\", at the player's own "
                        "size; \"foliant-pack init FOLDER\" writes one to fill in"});
  }
  for (TCheckFinding& f : check::CheckAskedNames(check::AskedNames(strings, codePage), parts.Items, codePage))
    findings.push_back(std::move(f));
  for (TCheckFinding& f : check::CheckServedNames(parts.Items)) findings.push_back(std::move(f));
  return findings;
}

std::vector<TCheckFinding> ErrorsFirst(std::vector<TCheckFinding> findings) {
  // Two errors compare as equal, as do two warnings, so the stable sort keeps the order of
  // discovery within each group: W1, E1, W2, E2 becomes E1, E2, W1, W2.
  std::stable_sort(findings.begin(), findings.end(), [](const TCheckFinding& a, const TCheckFinding& b) {
    return a.Level == TFindingLevel::Error && b.Level != TFindingLevel::Error;
  });
  return findings;
}

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets the stream's failbit here, which does no harm: the result is then an empty
  // string, not nullopt.
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

bool SameName(std::string_view a, std::string_view b, unsigned codePage) {
  return names::ItemKey(a, codePage) == names::ItemKey(b, codePage);
}

}  // namespace

std::vector<TCheckFinding> CheckBookFolder(const fs::path& folder) { return CheckBookFolder(folder, kDefaultCodePage); }

std::vector<TCheckFinding> CheckBookFolder(const fs::path& folder, unsigned codePage) {
  std::error_code ec;
  // The error_code overload makes a missing or inaccessible path a finding rather than an
  // exception.
  if (!fs::is_directory(folder, ec))
    return {{TFindingLevel::Error, "", 0, "this is not a folder: give the folder that holds book.swf"}};
  std::vector<TCheckFinding> findings;
  TBookParts parts;
  std::vector<TSourceFile> files;
  try {
    files = CollectSourceFiles(folder, codePage);
  } catch (const std::exception& e) {
    // A throw leaves files empty, since the assignment never happens; together with this finding
    // that is what selects the lookup by plain names further down.
    findings.push_back({TFindingLevel::Error, "", 0, e.what()});
  }
  std::optional<fs::path> movie, config;
  for (const TSourceFile& file : files) {
    parts.Items.push_back({file.NarrowName, PrintableText(file.Utf8Name)});
    // The first match wins, and the file's real path is kept, as its spelling may differ from the
    // constant.
    if (!movie && SameName(file.NarrowName, payload::kBookMovie, codePage)) movie = file.Path;
    if (!config && SameName(file.NarrowName, payload::kBookConfig, codePage)) config = file.Path;
  }
  if (files.empty() && !findings.empty()) {
    // The folder's names could not all be taken: its two files are looked
    // for by their own names still.
    if (fs::is_regular_file(folder / payload::kBookMovie, ec)) movie = folder / payload::kBookMovie;
    if (fs::is_regular_file(folder / payload::kBookConfig, ec)) config = folder / payload::kBookConfig;
  }
  // A movie that is found but cannot be opened counts as empty, not as absent, so CheckMovie
  // judges its content.
  if (movie) parts.Movie = ReadFile(*movie).value_or(std::string());
  if (config) parts.Config = ReadFile(*config).value_or(std::string());
  for (TCheckFinding& f : CheckParts(parts, codePage)) findings.push_back(std::move(f));
  if (auto nested = check::NestedFolder(folder)) findings.push_back(std::move(*nested));
  return ErrorsFirst(std::move(findings));
}

std::vector<TCheckFinding> CheckBook(const fs::path& book, unsigned codePage) {
  TBookParts parts;
  try {
    ListBook(book, [&](const TListedEntry& entry) {
      if (!entry.Index) return;
      // A name that does not decode in this code page is shown from its raw bytes, so the item
      // still takes part in the checks.
      const std::string utf8 = CodePageToUtf8(entry.Name, codePage).value_or(std::string(entry.Name));
      parts.Items.push_back({std::string(entry.Name), PrintableText(utf8)});
    });
    parts.Movie = ReadBookItem(book, payload::kBookMovie, codePage);
    parts.Config = ReadBookItem(book, payload::kBookConfig, codePage);
  } catch (const std::exception& e) {
    // Whatever was gathered before the failure is dropped: this error is the only finding.
    return {{TFindingLevel::Error, Utf8FromPath(book.filename()), 0, e.what()}};
  }
  return ErrorsFirst(CheckParts(parts, codePage));
}

bool ReportFolderCheck(const fs::path& folder, unsigned codePage, std::ostream& err) {
  const std::vector<TCheckFinding> findings = CheckBookFolder(folder, codePage);
  for (const TCheckFinding& finding : findings) err << FindingLine(finding, folder) << '\n';
  // Warnings are printed too, but do not make the result false.
  return !HasErrors(findings);
}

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

std::string FindingLine(const TCheckFinding& finding, const fs::path& folder) {
  TCheckFinding named = finding;
  // With folder "books/Atlas", the file "ExeConfig.xml" becomes "books/Atlas/ExeConfig.xml", and
  // an empty File becomes "books/Atlas".
  named.File = Utf8FromPath(finding.File.empty() ? folder : folder / PathFromUtf8(finding.File));
  return FindingLine(named);
}

}  // namespace foliant::pack
