/*
 * Parses the command line, then does one of three jobs: takes a folder out of a shelf, writes a
 * shelf of books, or writes the edition of one book. Parsing and work sit in separate try blocks:
 * a usage error in the first prints the usage text and gives exit code 2, while an exception in
 * the second becomes one message on err and exit code 1. Both writers get the same embedded reader
 * and worker text, and a book given as a folder must pass the folder check before its writer is
 * called.
 */
#include "tools/pack/web/WebCommand.h"

#include <filesystem>
#include <optional>

#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CommandOptions.h"
#include "tools/pack/check/BookCheck.h"
#include "tools/pack/web/ShelfWriter.h"
#include "tools/pack/web/WebEdition.h"
#include "webserve/EmbeddedFiles.h"
#include "webserve/EmbeddedWebReader.h"

namespace foliant::pack::web {

const char* const kWebUsage =
    "usage: foliant-pack web [--force] [--codepage N] BOOK.exe|DIR OUTDIR\n"
    "       foliant-pack web [--shelf] [--force] [--codepage N] BOOK... OUTDIR\n"
    "       foliant-pack web --add [--codepage N] BOOK... OUTDIR\n"
    "       foliant-pack web --remove NAME OUTDIR\n"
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
    "With two books or more, or --shelf, it writes a shelf: one Ruffle for all\n"
    "the books, a folder per book named after its file, index.html listing\n"
    "them (caption, icon, size) and shelf.json; every file over 1 KB that\n"
    "compresses gets a .gz copy (and .br where this tool has Brotli) for hosts\n"
    "that serve compressed files as they are. A book that cannot be read is\n"
    "refused by name and the others are written (exit code 1).\n"
    "\n"
    "  --shelf         a shelf even of one book\n"
    "  --add           add books to the shelf in OUTDIR (or begin one); a book\n"
    "                  whose name gives a folder the shelf holds replaces it\n"
    "  --remove NAME   remove the book in the shelf's folder NAME\n"
    "  --force         write into an OUTDIR that is not empty (files of the\n"
    "                  edition are replaced, others are left)\n"
    "  --codepage N    the Windows code page of the book's names (default 1252)\n";

int RunWebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  bool force = false, shelf = false, add = false;
  // Optional, so that --remove given with any value, even an empty one, differs from --remove not
  // given.
  std::optional<std::string> remove;
  unsigned codePage = kDefaultCodePage;
  try {
    TCommandOptions o(args);
    while (o.Next()) {
      if (o.IsHelp()) {
        out << kWebUsage;
        return 0;
      } else if (o.Is("--force")) {
        force = true;
      } else if (o.Is("--shelf")) {
        shelf = true;
      } else if (o.Is("--add")) {
        add = true;
      } else if (o.Is("--remove")) {
        remove = o.Value();
      } else if (o.Is("--codepage")) {
        codePage = o.CodePageValue();
      } else if (o.IsOption()) {
        o.Unknown();
      } else {
        // Order carries the meaning: the last positional is the output folder and those before it
        // are books. With --remove the single positional is the shelf itself.
        positional.push_back(o.Arg());
      }
    }
    if (remove) {
      // NAME is taken as the option's value and does not count here, so exactly one positional,
      // the shelf, must remain.
      if (positional.size() != 1 || add || shelf || force) throw EUsage("--remove takes a book's folder and the shelf");
    } else if (positional.size() < 2) {
      throw EUsage("web needs a book (or book folder) and a folder to write");
    }
    if (add && force) throw EUsage("--add writes only into a shelf or an empty folder; --force does not apply");
  } catch (const EUsage& e) {
    err << "foliant-pack web: " << e.what() << "\n\n" << kWebUsage;
    return 2;
  }

  try {
    if (remove) {
      RemoveFromShelf(*remove, PathFromUtf8(positional[0]));
      out << *remove << " removed from " << positional[0] << "\n";
      return 0;
    }
    // A folder is checked as build checks it, before anything is written:
    // alone, nothing is written; on a shelf, that book is refused.
    const auto checkedOut = [&](const std::string& given) {
      std::error_code ec;
      // With the error code, a path that is missing or cannot be examined counts as no folder and
      // passes here; opening it as a book is then what reports the trouble.
      return !std::filesystem::is_directory(PathFromUtf8(given), ec) ||
             ReportFolderCheck(PathFromUtf8(given), codePage, err);
    };
    const std::shared_ptr<const webserve::TWebReader> reader = webserve::EmbeddedWebReader();
    const webserve::TEmbeddedFile* worker = webserve::FindEmbeddedFile("web-worker");
    if (!reader || !worker)
      throw EPackError("this foliant-pack was built without Ruffle's files (scripts/install-deps.sh installs them)");
    // A view of the embedded bytes, not a copy; it is handed as it is to whichever writer runs.
    const std::string_view workerText(reinterpret_cast<const char*>(worker->Data), worker->Size);
    // Two positionals are one book and OUTDIR, so more than two means at least two books. --shelf
    // and --add choose the shelf for a single book as well.
    if (positional.size() > 2 || shelf || add) {
      std::vector<std::filesystem::path> books;
      size_t failedCheck = 0;
      // Stops before the last positional: for "A B OUT" it visits A and B, and OUT is left for
      // WriteShelf.
      for (size_t i = 0; i + 1 < positional.size(); ++i) {
        if (checkedOut(positional[i])) {
          books.push_back(PathFromUtf8(positional[i]));
        } else {
          err << "foliant-pack web: refusing " << positional[i] << ": its folder has the errors above\n";
          ++failedCheck;
        }
      }
      TShelfReport report;
      // When no book passed the check, WriteShelf is not called and OUTDIR stays untouched; the
      // empty report still prints "0 books written".
      if (!books.empty())
        report = WriteShelf(books, *reader, workerText, PathFromUtf8(positional.back()), {codePage, add, force});
      for (const auto& [book, folder] : report.Written) out << book << " -> " << folder << "/\n";
      for (const auto& [book, why] : report.Refused) err << "foliant-pack web: refusing " << book << ": " << why << "\n";
      // Refusals come from two places, the folder check above and WriteShelf. With three books,
      // one failing each way, the line reads "1 books written to OUT, 2 refused" and the exit code
      // is 1.
      const size_t refused = report.Refused.size() + failedCheck;
      out << report.Written.size() << " books written to " << positional.back();
      if (refused > 0) out << ", " << refused << " refused";
      out << "\n";
      return refused == 0 ? 0 : 1;
    }
    if (!checkedOut(positional[0])) {
      err << "foliant-pack web: nothing was written, for the errors above\n";
      return 1;
    }
    const TBookToPublish book = OpenBookToPublish(PathFromUtf8(positional[0]), codePage);
    const TEditionSummary summary =
        WriteWebEdition(book, *reader, workerText, PathFromUtf8(positional[1]), codePage, force);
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
