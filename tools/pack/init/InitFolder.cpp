/*
 * Makes a new book's starting configuration by putting the folder's name, escaped, into the
 * built-in template's caption. The folder path is resolved to a real name first, then the folder
 * is made if need be and searched for a configuration, and only after that is the file created, so
 * a refusal writes no configuration.
 */
#include "tools/pack/init/InitFolder.h"

#include <system_error>

#include "base/Utf8Path.h"
#include "payload/BookFiles.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/init/InitConfigTemplate.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// Must match the template's caption element letter for letter: if it isn't found, the replace in
// InitialConfig throws std::out_of_range.
constexpr std::string_view kTemplateCaption = "<ExeCaption>My book</ExeCaption>";

std::string XmlText(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Folds ASCII letters only, which is enough to compare names with the configuration's.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string InitialConfig(std::string_view captionUtf8) {
  std::string config(kInitConfigTemplate);
  const size_t at = config.find(kTemplateCaption);
  config.replace(at, kTemplateCaption.size(), "<ExeCaption>" + XmlText(captionUtf8) + "</ExeCaption>");
  return config;
}

fs::path InitFolder(const fs::path& folder) {
  std::error_code ec;
  const fs::path named = fs::absolute(folder, ec).lexically_normal();
  // A trailing separator leaves no filename: "books/tom/" normalises to a path ending in a slash,
  // whose parent ends in "tom". The caption needs that last name.
  const fs::path dir = named.has_filename() ? named : named.parent_path();
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    throw EPackError(Utf8FromPath(folder) + " is no folder: give the book's folder");
  fs::create_directories(dir, ec);
  if (ec) throw EPackError("cannot make the folder " + Utf8FromPath(folder) + ": " + ec.message());
  const std::string configName = Lowered(payload::kBookConfig);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (Lowered(Utf8FromPath(it->path().filename())) == configName)
      throw EPackError(Utf8FromPath(it->path()) + " exists already; it is left as it is (remove it first to start "
                                                  "anew)");
  const fs::path config = dir / payload::kBookConfig;
  const std::string text = InitialConfig(Utf8FromPath(dir.filename()));
  auto out = TFileWriteStream::CreateNew(config);
  if (!out) throw EPackError(Utf8FromPath(config) + " exists already; it is left as it is");
  out->WriteBuffer(text.data(), text.size());
  out->Close();
  return config;
}

}  // namespace foliant::pack
