/*
 * Turns the command line into a running server: arguments are parsed, the embedded reader and the
 * book's source are opened, the book is described, and a server is made from all three. The
 * description gives the key from which the default ports come, and the window for --open. Parsing
 * and serving have separate try blocks, which is what keeps exit code 2, with the usage text,
 * apart from exit code 1. The address goes to out and everything else said while serving goes to
 * err, so a script can read the address alone.
 */
#include "tools/pack/serve/ServeCommand.h"

#include <filesystem>
#include <optional>

#include "base/IntegerText.h"
#include "base/Utf8Path.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CommandOptions.h"
#include "tools/pack/serve/BookFolder.h"
#include "tools/pack/serve/ServedBook.h"
#include "webserve/BookAddress.h"
#include "webserve/BookServer.h"
#include "webserve/EmbeddedWebReader.h"
#include "webserve/OpenPage.h"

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
    "  --port N        the port to listen on (0: any free port). By default the\n"
    "                  book's own port, the one the book itself serves on, so\n"
    "                  that what the movie saves in the browser is found again\n"
    "  --open          open the page: in an app window of Chromium or Chrome\n"
    "                  where one is installed, else in the default browser\n"
    "  --codepage N    the Windows code page of the book's names (default 1252)\n";

int RunServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string book;
  // Empty means the book's own ports, which differs from 0, a request for any free port.
  std::optional<uint16_t> port;
  bool open = false;
  unsigned codePage = kDefaultCodePage;
  try {
    TCommandOptions o(args);
    while (o.Next()) {
      if (o.IsHelp()) {
        out << kServeUsage;
        return 0;
      } else if (o.Is("--port")) {
        const auto n = ParseIntegerText(o.Value());
        // The range is checked before the cast, which would otherwise turn 65536 into port 0.
        if (!n || *n < 0 || *n > 65535) throw EUsage("--port needs a number from 0 to 65535");
        port = static_cast<uint16_t>(*n);
      } else if (o.Is("--open")) {
        open = true;
      } else if (o.Is("--codepage")) {
        codePage = o.CodePageValue();
      } else if (o.IsOption()) {
        o.Unknown();
      } else if (book.empty()) {
        book = o.Arg();
      } else {
        throw EUsage("serve needs one book or book folder");
      }
    }
    // Also catches a book given as an empty argument, which the loop cannot tell from none.
    if (book.empty()) throw EUsage("serve needs one book or book folder");
  } catch (const EUsage& e) {
    err << "foliant-pack serve: " << e.what() << "\n\n" << kServeUsage;
    return 2;
  }

  try {
    std::shared_ptr<const webserve::TWebReader> web = webserve::EmbeddedWebReader();
    if (!web)
      throw EPackError("this foliant-pack was built without Ruffle's files (scripts/install-deps.sh installs them)");
    const std::filesystem::path path = PathFromUtf8(book);
    std::error_code ec;
    // With the error code a path that cannot be examined does not throw here: it counts as no
    // folder and goes to OpenBookFile, which has to report it.
    const bool folder = std::filesystem::is_directory(path, ec);
    std::unique_ptr<webserve::TBookSource> source =
        folder ? OpenBookFolder(path, codePage) : webserve::OpenBookFile(path, codePage);
    // Has to come before the server is made, since the source is moved into it there and is null
    // afterwards.
    const TServedBook served = DescribeServedBook(*source, path, folder);
    const auto ports = webserve::BookPorts(served.Key);
    // The two calls differ in the last argument: the one port asked for, or the ports derived from
    // the book's key.
    std::unique_ptr<webserve::TBookServer> server =
        port ? std::make_unique<webserve::TBookServer>(std::move(source), std::move(web), codePage, *port)
             : std::make_unique<webserve::TBookServer>(std::move(source), std::move(web), codePage, ports);
    out << server->Url() << std::endl;
    err << "foliant-pack serve: serving " << book << " until stopped (Ctrl+C)" << std::endl;
    // Not said with --port, where leaving the book's own ports was the user's choice.
    if (!port && !server->OnOwnPort())
      err << "foliant-pack serve: the book's own ports are taken; what the movie saves will not carry over"
          << std::endl;
    // Comes before Run, which holds this thread while the book is served. A page that cannot be
    // opened is reported and the book is served all the same, as the address is already printed.
    if (open) {
      const webserve::TPageOpening opened = webserve::OpenPage(server->Port(), served.Window);
      if (opened.How == webserve::TPageOpened::Failed) err << "foliant-pack serve: " << opened.Account << std::endl;
    }
    server->Run();
    return 0;
  } catch (const std::exception& e) {
    err << "foliant-pack serve: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace foliant::pack::serve
