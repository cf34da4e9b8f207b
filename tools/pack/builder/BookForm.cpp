/*
 * Turns a book's folder into a set of editable texts, and the edited texts back into options for a
 * build, without touching a window. ReadBookForm fills the form, FormProblems judges its texts,
 * SaveWindowSettings puts the window part back into the folder and FormBuildOptions hands the rest
 * to the packer. Saving and building do not call FormProblems themselves, so a caller runs it
 * first and goes on only with an empty list. The book's path and the web edition's both start from
 * FormBook, which keeps them side by side.
 */
#include "tools/pack/builder/BookForm.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/Utf8Path.h"
#include "tools/pack/DropFolder.h"
#include "tools/pack/PlayerChoice.h"
#include "tools/pack/check/BookCheck.h"
#include "tools/pack/resources/VersionInfo.h"

namespace foliant::pack::builder {

namespace fs = std::filesystem;

namespace {

// The window sizes the form accepts, in pixels: a window the reader can see
// and reach on any screen.
constexpr int kLeastSize = 100, kMostSize = 16384;

fs::path ConfigPath(const TBookForm& form) { return form.Folder / "ExeConfig.xml"; }

// Binary mode keeps the line ends as they are on disk, so SaveWindowSettings can compare old and
// new text byte for byte.
std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole number of at most 9 digits, blanks around it allowed; nothing
// otherwise.
std::optional<int> WholeNumber(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  const size_t end = text.find_last_not_of(" \t\r\n") + 1;
  // Nine digits keep value within a 32-bit int; ten could overflow it. The blanks are cut first: "
  // 640 " has begin 1 and end 4, so its length is 3.
  if (end - begin > 9) return std::nullopt;
  int value = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// An empty field becomes nullopt, the option's way of saying that the author gave no value.
std::optional<std::string> Given(const std::string& text) {
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

TBookForm ReadBookForm(const fs::path& Folder) {
  TBookForm form;
  form.Folder = Folder;
  std::error_code ec;
  // With an error_code a missing file answers false instead of throwing, and Window keeps its
  // defaults.
  if (fs::is_regular_file(ConfigPath(form), ec)) form.Window = ReadWindowSettings(ReadFileText(ConfigPath(form)));
  if (const auto icon = FolderIcon(Folder)) form.Icon = Utf8FromPath(*icon);
  return form;
}

std::vector<std::string> FormProblems(const TBookForm& Form) {
  std::vector<std::string> problems;
  if (Form.Folder.empty()) problems.push_back("Choose the book's folder, or drop it on this window.");
  // For text such as "2x" this is nullopt. An empty optional never equals 1, so a bad mode is
  // reported alone, without complaints about the size.
  const auto mode = WholeNumber(Form.Window.OpenMode);
  if (!mode || *mode < 1 || *mode > 3)
    problems.push_back("The window opens in a given size (1), maximised (2) or full screen (3), not \"" +
                       Form.Window.OpenMode + "\".");
  // The size counts only where the window opens in it.
  if (mode == 1) {
    for (const auto& [name, text] : {std::pair{"width", &Form.Window.Width}, std::pair{"height", &Form.Window.Height}}) {
      const auto size = WholeNumber(*text);
      if (!size || *size < kLeastSize || *size > kMostSize)
        problems.push_back(std::string("The window's ") + name + " is a number of pixels from " +
                           std::to_string(kLeastSize) + " to " + std::to_string(kMostSize) + ", not \"" + *text +
                           "\".");
    }
  }
  if (!Form.Version.empty()) {
    try {
      // Called for its exception only: what it returns is dropped, and the build gets the text
      // itself.
      resources::ParseVersionNumber(Form.Version);
    } catch (const std::exception&) {
      problems.push_back("The version is four numbers below 65536, as 1.0.0.0, not \"" + Form.Version + "\".");
    }
  }
  if (!Form.Icon.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(PathFromUtf8(Form.Icon), ec))
      problems.push_back("The icon " + Form.Icon + " is not there: choose an .ico file, or none.");
  }
  return problems;
}

TFolderFindings CheckFolder(const fs::path& Folder) {
  TFolderFindings found;
  const std::vector<TCheckFinding> findings = CheckBookFolder(Folder);
  for (const TCheckFinding& finding : findings) found.Lines.push_back(FindingLine(finding));
  // Lines may be filled while Refused is false, so a caller tests Refused, not whether Lines is
  // empty.
  found.Refused = HasErrors(findings);
  return found;
}

fs::path FormBook(const TBookForm& Form) { return DroppedFolderBook(Form.Folder); }

TBuildOptions FormBuildOptions(const TBookForm& Form, const fs::path& ToolDir, std::string_view WebReader) {
  TBuildOptions options;
  options.Player = ChoosePlayer(std::nullopt, Form.Bits, ToolDir);
  options.Output = FormBook(Form);
  options.SourceDir = Form.Folder;
  options.WebReader = WebReader;
  if (!Form.Icon.empty()) options.Icon = PathFromUtf8(Form.Icon);
  options.Version = Given(Form.Version);
  options.Company = Given(Form.Company);
  options.Copyright = Given(Form.Copyright);
  options.Description = Given(Form.Description);
  return options;
}

void SaveWindowSettings(const TBookForm& Form) {
  const fs::path path = ConfigPath(Form);
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  const std::string was = exists ? ReadFileText(path) : std::string();
  // A folder without the file keeps going without it until the author
  // changes a setting.
  if (exists ? ReadWindowSettings(was) == Form.Window : Form.Window == TWindowSettings()) return;
  const std::string now = WriteWindowSettings(was, Form.Window);
  // Identical text is not written again, even where the settings compared as different.
  if (now == was) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << now;
  // Closing flushes the stream, so a full disk shows in its state before the test below; left to
  // the destructor, the failure would pass unnoticed.
  out.close();
  if (!out) throw std::runtime_error("could not write " + Utf8FromPath(path) + ": is it read-only, or open elsewhere?");
}

fs::path FormWebFolder(const TBookForm& Form) {
  fs::path web = FormBook(Form);
  // Drops only the last extension: My.Book.exe becomes My.Book, and += then adds to the name
  // without a separator, giving My.Book-web.
  web.replace_extension();
  web += "-web";
  return web;
}

}  // namespace foliant::pack::builder
