#include "tools/pack/web/WebCommand.h"

#include <filesystem>

#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CommandOptions.h"
#include "tools/pack/check/BookCheck.h"
#include "tools/pack/web/WebEdition.h"
#include "webserve/EmbeddedFiles.h"
#include "webserve/EmbeddedWebReader.h"

namespace foliant::pack::web {

const char* const kWebUsage =
    "usage: foliant-pack web [--force] [--codepage N] BOOK.exe|DIR OUTDIR\n"
    "\n"
    "Writes the book's web edition into OUTDIR: static files that any web\n"
    "server, object store or CDN serves as they are. index.html plays the\n"
    "book through Ruffle; a service worker finds the names the movie asks for\n"
    "as the player finds them (letter case ignored, the player's extension\n"
    "rule, its own movies by bare name). Where no service worker runs (plain\n"
    "http:// from an address other than the reader's own machine), names in\n"
    "their exact letter case still work. The same book always gives the same\n"
    "bytes.\n"
    "\n"
    "  --force         write into an OUTDIR that is not empty (files of the\n"
    "                  edition are replaced, others are left)\n"
    "  --codepage N    the Windows code page of the book's names (default 1252)\n";

int RunWebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  bool force = false;
  unsigned codePage = kDefaultCodePage;
  try {
    TCommandOptions o(args);
    while (o.Next()) {
      if (o.IsHelp()) {
        out << kWebUsage;
        return 0;
      } else if (o.Is("--force")) {
        force = true;
      } else if (o.Is("--codepage")) {
        codePage = o.CodePageValue();
      } else if (o.IsOption()) {
        o.Unknown();
      } else {
        positional.push_back(o.Arg());
      }
    }
    if (positional.size() != 2) throw EUsage("web needs a book (or book folder) and a folder to write");
  } catch (const EUsage& e) {
    err << "foliant-pack web: " << e.what() << "\n\n" << kWebUsage;
    return 2;
  }

  try {
    // A folder is checked as build checks it, before anything is written.
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(positional[0]), ec) &&
        !ReportFolderCheck(PathFromUtf8(positional[0]), codePage, err)) {
      err << "foliant-pack web: nothing was written, for the errors above\n";
      return 1;
    }
    const std::shared_ptr<const webserve::TWebReader> reader = webserve::EmbeddedWebReader();
    const webserve::TEmbeddedFile* worker = webserve::FindEmbeddedFile("web-worker");
    if (!reader || !worker)
      throw EPackError("this foliant-pack was built without Ruffle's files (scripts/install-deps.sh installs them)");
    const TBookToPublish book = OpenBookToPublish(PathFromUtf8(positional[0]), codePage);
    const TEditionSummary summary =
        WriteWebEdition(book, *reader,
                        std::string_view(reinterpret_cast<const char*>(worker->Data), worker->Size),
                        PathFromUtf8(positional[1]), codePage, force);
    out << summary.Items << " items (" << summary.ItemBytes << " bytes) and the reader (" << summary.ReaderBytes
        << " bytes) written to " << positional[1];
    if (summary.LeftOut > 0) out << "; " << summary.LeftOut << " entries no request can reach left out";
    out << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "foliant-pack web: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace foliant::pack::web
