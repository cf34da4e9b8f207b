/*
 * Turns a book folder's configuration and the build options into the version block written for the
 * book. ReadBookConfigTexts does the file reading, and its result is passed to BookVersionTexts,
 * which opens no file and only chooses between option, configuration and default. Parsing errors
 * of the resources code leave here as EPackError, with the option, element or file they came from
 * added to the text.
 */
#include "tools/pack/BookVersionTexts.h"

#include "base/ReadOnlyFile.h"
#include "base/Utf8Path.h"
#include "payload/BookFiles.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/RegularFile.h"
#include "tools/pack/resources/ExeCaption.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// ExeConfig.xml is a few hundred bytes; a larger one is no configuration.
constexpr int64_t kMostConfigBytes = 1 << 20;

resources::TVersionNumber VersionFrom(const std::string& text, const std::string& source) {
  try {
    return resources::ParseVersionNumber(text);
  } catch (const resources::EResourceError& e) {
    throw EPackError(source + ": " + e.what());
  }
}

}  // namespace

TBookConfigTexts ReadBookConfigTexts(const fs::path& folder) {
  TBookConfigTexts texts;
  const fs::path config = folder / payload::kBookConfig;
  std::error_code ec;
  // With ec given, a failed lookup does not throw but counts as no file, so both texts stay unset.
  if (!fs::is_regular_file(config, ec)) return texts;
  const auto file = OpenRegularFile(config, "the book's");
  // Checked before the buffer is allocated, so the file's size bounds the memory taken; exactly 1
  // MiB still passes.
  if (file->Size() > kMostConfigBytes)
    throw EPackError(Utf8FromPath(config) + " is larger than 1 MiB, which no configuration is");
  std::string xml(static_cast<size_t>(file->Size()), '\0');
  // Fewer bytes than Size() reported would leave NULs at the end of xml.
  if (file->ReadAt(0, xml.data(), xml.size()) != xml.size())
    throw EPackError(Utf8FromPath(config) + " changed while it was being read");
  try {
    texts.Caption = resources::ReadExeCaption(xml);
    texts.Version = resources::ReadExeConfigText(xml, resources::kExeVersionElement);
  } catch (const resources::EResourceError& e) {
    throw EPackError(std::string(e.what()) + " (" + Utf8FromPath(config) + ")");
  }
  return texts;
}

resources::TVersionInfo BookVersionTexts(const TBuildOptions& options, const TBookConfigTexts& config) {
  resources::TVersionInfo info;
  // An empty --version still goes to the parser, while an empty ExeVersion counts as absent and
  // gives 1.0.0.0.
  if (options.Version)
    info.FileVersion = VersionFrom(*options.Version, "--version");
  else if (config.Version && !config.Version->empty())
    info.FileVersion = VersionFrom(*config.Version, std::string(resources::kExeVersionElement) + " in ExeConfig.xml");
  else
    info.FileVersion = {1, 0, 0, 0};
  info.ProductVersion = info.FileVersion;

  const std::string fileName = Utf8FromPath(options.Output.filename());
  // An empty caption counts as none: for out/atlas.exe the name is then "atlas", and fileName
  // "atlas.exe".
  const std::string name = config.Caption && !config.Caption->empty() ? *config.Caption
                                                                      : Utf8FromPath(options.Output.stem());
  // Made from the parsed numbers, not the text given, so strings and numeric fields agree.
  const std::string version = resources::VersionNumberText(info.FileVersion);
  info.Strings.emplace_back("Comments", "Foliant book player");
  if (options.Company) info.Strings.emplace_back("CompanyName", *options.Company);
  // A description, even an empty one, replaces the name here only; ProductName keeps it.
  info.Strings.emplace_back("FileDescription", options.Description.value_or(name));
  info.Strings.emplace_back("FileVersion", version);
  info.Strings.emplace_back("InternalName", fileName);
  if (options.Copyright) info.Strings.emplace_back("LegalCopyright", *options.Copyright);
  info.Strings.emplace_back("OriginalFilename", fileName);
  info.Strings.emplace_back("ProductName", name);
  info.Strings.emplace_back("ProductVersion", version);
  return info;
}

}  // namespace foliant::pack
