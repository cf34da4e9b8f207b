#include "tools/pack/serve/ServeCommand.h"

#include <filesystem>

#include "base/CodePage.h"
#include "base/IntegerText.h"
#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/serve/BookFolder.h"
#include "tools/pack/serve/OpenBrowser.h"
#include "webserve/BookServer.h"
#include "webserve/EmbeddedWebReader.h"

namespace foliant::pack::serve {

const char* const kServeUsage =
    "usage: foliant-pack serve [--port N] [--open] [--codepage N] BOOK.exe|DIR\n"
    "\n"
    "Plays a book in the browser through Ruffle, for a machine without the\n"
    "Flash control: serves the book (or a book folder, as build would pack\n"
    "it) on 127.0.0.1, prints the page's address and serves until stopped\n"
    "(Ctrl+C). Only the book's own items and the player's own movies are\n"
    "served, found by the player's name rules.\n"
    "\n"
    "  --port N        the port to listen on (default 0: any free port)\n"
    "  --open          open the page in the default browser\n"
    "  --codepage N    the Windows code page of the book's names (default 1252)\n";

namespace {

struct TUsageError {
  std::string Text;
};

}  // namespace

int RunServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string book;
  uint16_t port = 0;
  bool open = false;
  unsigned codePage = kDefaultCodePage;
  try {
    for (size_t i = 1; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= args.size()) throw TUsageError{a + " needs a value"};
        return args[++i];
      };
      if (a == "--help" || a == "-h") {
        out << kServeUsage;
        return 0;
      } else if (a == "--port") {
        const auto n = ParseIntegerText(value());
        if (!n || *n < 0 || *n > 65535) throw TUsageError{"--port needs a number from 0 to 65535"};
        port = static_cast<uint16_t>(*n);
      } else if (a == "--open") {
        open = true;
      } else if (a == "--codepage") {
        const auto cp = ParseIntegerText(value());
        if (!cp || *cp <= 0 || !IsAnsiCodePage(static_cast<unsigned>(*cp)))
          throw TUsageError{kAnsiCodePageNeeded};
        codePage = static_cast<unsigned>(*cp);
      } else if (a.size() > 1 && a[0] == '-') {
        throw TUsageError{"unknown option " + a};
      } else if (book.empty()) {
        book = a;
      } else {
        throw TUsageError{"serve needs one book or book folder"};
      }
    }
    if (book.empty()) throw TUsageError{"serve needs one book or book folder"};
  } catch (const TUsageError& e) {
    err << "foliant-pack serve: " << e.Text << "\n\n" << kServeUsage;
    return 2;
  }

  try {
    std::shared_ptr<const webserve::TWebReader> web = webserve::EmbeddedWebReader();
    if (!web)
      throw EPackError("this foliant-pack was built without Ruffle's files (scripts/install-deps.sh installs them)");
    const std::filesystem::path path = PathFromUtf8(book);
    std::error_code ec;
    webserve::TBookServer server(
        std::filesystem::is_directory(path, ec) ? OpenBookFolder(path, codePage) : webserve::OpenBookFile(path, codePage),
        std::move(web), codePage, port);
    out << server.Url() << std::endl;
    err << "foliant-pack serve: serving " << book << " until stopped (Ctrl+C)" << std::endl;
    if (open && !OpenBrowser(server.Url())) err << "foliant-pack serve: could not open a browser" << std::endl;
    server.Run();
    return 0;
  } catch (const std::exception& e) {
    err << "foliant-pack serve: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace foliant::pack::serve
