/*
 * Turns a command line into one run of a book tool and an exit code. RunPackCommand answers the
 * general help and version requests itself, then finds the command in a table, lets ParseArgs fill
 * a TArgs, adds the tool's folder and the web reader, and hands the result to the command's
 * function. These functions check their own argument counts, call the packing, checking or
 * extracting code and print what came back. Failures travel as exceptions: EUsage becomes exit
 * code 2 with the command's usage text, any other std::exception becomes 1 with its message alone.
 */
#include "tools/pack/PackCommand.h"

#include <optional>

#include "base/CodePage.h"
#include "base/Utf8Path.h"
#include "base/Version.h"
#include "tools/pack/BookExtract.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CommandOptions.h"
#include "tools/pack/PlayerChoice.h"
#include "tools/pack/PrintableText.h"
#include "tools/pack/check/BookCheck.h"
#include "tools/pack/init/InitFolder.h"

namespace foliant::pack {

namespace {

const char* const kUsage =
    "usage: foliant-pack <command> [options]\n"
    "       foliant-pack FOLDER\n"
    "       foliant-pack --version\n"
    "\n"
    "Builds book executables (a player with the book's files appended) and\n"
    "looks into them. Given only a folder (a folder dropped on the program),\n"
    "it builds FOLDER.exe beside it as build does with its defaults, with the\n"
    "icon FOLDER/book.ico when there is one. The folder is checked first, as\n"
    "check does: with an error nothing is written.\n"
    "\n"
    "commands:\n"
    "  init     start a book folder: write its ExeConfig.xml, every field explained\n"
    "  check    tell what is wrong with a book folder or a book, writing nothing\n"
    "  build    make a book from a player and a folder\n"
    "  list     show the items a book names\n"
    "  verify   check a book's payload and digest\n"
    "  extract  write a book's items to a folder\n"
    "  serve    play a book in the browser through Ruffle (no Flash control needed)\n"
    "  web      write a book's web edition: static files for any web server\n"
    "\n"
    "foliant-pack <command> --help tells more.\n";

// Printed in two cases, as the usage texts below are: on out when the command is given --help, and
// on err after a usage error. The defaults it names are set elsewhere and have to be changed
// together with it, such as the 32 that Build falls back to without --arch.
const char* const kBuildUsage =
    "usage: foliant-pack build [--player PLAYER.exe | --arch 32|64] -o BOOK.exe [--no-digest]\n"
    "                          [--no-web-reader] [--codepage N] [--icon FILE.ico]\n"
    "                          [--version A.B.C.D] [--company TEXT] [--copyright TEXT]\n"
    "                          [--description TEXT] DIR\n"
    "\n"
    "Appends every file under DIR to a copy of PLAYER.exe, each named by its\n"
    "path relative to DIR with \"/\" separators. DIR should hold book.swf and\n"
    "ExeConfig.xml. A link in DIR is followed and its file named by the link's\n"
    "own path; a link that leads to nothing or back into a folder it lies in\n"
    "is refused, as are names holding \"=\", \"\\\", \":\" or a line break. A\n"
    "player that is already a book is stripped of its items first, so a book\n"
    "can be rebuilt from a book.\n"
    "\n"
    "DIR is checked first, as check does, and its findings are printed; with\n"
    "an error (no movie, an ExeConfig.xml that does not read, a value out of\n"
    "range) nothing is written and the exit code is 1.\n"
    "\n"
    "  --player FILE   the player executable (or an earlier book): a regular,\n"
    "                  non-empty file\n"
    "  --arch 32|64    without --player: our player of that bitness beside\n"
    "                  foliant-pack (foliant32.exe, the default, or\n"
    "                  foliant64.exe); a book plays only where a Flash\n"
    "                  control of its player's bitness is installed, and the\n"
    "                  32-bit control is the one most machines have\n"
    "  -o FILE         the book to write\n"
    "  --no-digest     leave out the digest that the player checks on every\n"
    "                  lookup (faster start for very large books)\n"
    "  --no-web-reader leave out the web reader (the page and Ruffle, about\n"
    "                  5 MB) with which the book opens in the reader's browser\n"
    "                  where the Flash control is missing\n"
    "  --codepage N    the Windows code page of the names (default 1252); it\n"
    "                  should be the ANSI code page of the readers' systems:\n"
    "                  874, 932, 936, 949, 950, 1250 to 1258 or 65001\n"
    "  --icon FILE.ico the book's icon, which Explorer, the taskbar and the\n"
    "                  window show: it replaces the player's, with every\n"
    "                  image the file holds (PNG-compressed ones too);\n"
    "                  without it, the folder's book.ico, which is no item\n"
    "  --version A.B.C.D  the book's file and product version, four numbers\n"
    "                  below 65536; otherwise the ExeVersion of\n"
    "                  DIR/ExeConfig.xml, else 1.0.0.0\n"
    "  --company TEXT, --copyright TEXT, --description TEXT\n"
    "                  the version texts CompanyName, LegalCopyright and\n"
    "                  FileDescription; FileDescription and ProductName are\n"
    "                  otherwise the ExeCaption of DIR/ExeConfig.xml (else the\n"
    "                  book's file name), and OriginalFilename and\n"
    "                  InternalName the book's file name. The book carries\n"
    "                  these texts, which Explorer shows, even without the\n"
    "                  options. With any of them a player without resources,\n"
    "                  a damaged icon file, or texts too long for the version\n"
    "                  resource are refused\n";

// The exit codes promised at the end come from Check, which counts errors alone. The default code
// page is spelled out here while TArgs takes kDefaultCodePage, so a change of that constant has to
// be carried into this text by hand.
const char* const kCheckUsage =
    "usage: foliant-pack check [--codepage N] FOLDER | BOOK.exe\n"
    "\n"
    "Tells what is wrong with a book folder (or with the items of a book),\n"
    "one finding a line, and writes nothing. build, a dropped folder and web\n"
    "check a folder so before they write. Errors, with which nothing is built:\n"
    "  - no book.swf at the top of the folder, or a book.swf that is no movie;\n"
    "  - an ExeConfig.xml that is not well-formed (its line is named);\n"
    "  - a value the player cannot use: WindowOpenMode other than 1, 2 or 3;\n"
    "    with mode 1, WindowOpenWidth or WindowOpenHeight outside 100 to\n"
    "    16384; a field that holds more than its text (an empty number is\n"
    "    its default).\n"
    "Warnings, with which a book is still built:\n"
    "  - a name the movie asks for that the book lacks (a text of its actions\n"
    "    that looks like a file name with an extension the player serves: it\n"
    "    may be no name at all);\n"
    "  - a name the player never serves: one without an extension it serves\n"
    "    (.swf .flv .xml .jpg .gif .zip .bin .png .mp3 .ogg .txt .adf) or with\n"
    "    one in upper case (PIC.PNG);\n"
    "  - no ExeConfig.xml, or one without a field the player needs;\n"
    "  - a folder that holds only the book's folder.\n"
    "Names are compared as the player compares them, in the code page of\n"
    "--codepage (default 1252). Exits with 1 when there is an error, else 0.\n";

const char* const kInitUsage =
    "usage: foliant-pack init FOLDER\n"
    "\n"
    "Writes FOLDER/ExeConfig.xml (making FOLDER when it is missing): every\n"
    "field the player reads, its default and its meaning, in comments, with\n"
    "the folder's name as the caption. An existing ExeConfig.xml is never\n"
    "overwritten. Put the movie in the folder as book.swf, with the files it\n"
    "asks for, and preview the book with foliant-pack serve FOLDER.\n";

// Backslashes are doubled for the compiler, so the four near the end print as two, which is what
// list shows for one backslash in a name. The "#" lines and the three columns described here are
// laid out by List and IndexColumn; scripts may split on them, so text and code must change
// together.
const char* const kListUsage =
    "usage: foliant-pack list [--codepage N] BOOK.exe\n"
    "\n"
    "One line per directory entry, in directory order: index, size and name,\n"
    "separated by tabs. An entry that names no item shows \"-\" as its size.\n"
    "The name is shown in UTF-8, the index as its bytes, each with every\n"
    "control character escaped, so that a line is always one line of three\n"
    "columns: \\t, \\n and \\r for tab, line feed and carriage return; \\xHH\n"
    "for any other character below 20 and for DEL (7F); \\u0080 to \\u009F\n"
    "for the controls U+0080 to U+009F; \\uHHHH for the characters that turn\n"
    "text around unseen (U+061C, U+200E, U+200F, U+2028 to U+202E, U+2066\n"
    "to U+2069); \\xHH from 80 for a byte that is no UTF-8; and \\\\ for a\n"
    "backslash. An index that begins with \"#\" shows it as \\x23, so that no\n"
    "entry's line begins with \"#\".\n"
    "\n"
    "Before the entries, lines that begin with \"#\" tell what the book's\n"
    "player carries: \"# icon\" and the sizes of its icon (\"16x16 ...\"),\n"
    "\"# version\" and its file version (\"# product version\" too where it\n"
    "differs), and \"# \" NAME, a tab and the text for each version text,\n"
    "escaped as names are; \"# resources unreadable:\" and why, when they\n"
    "are damaged.\n";

const char* const kVerifyUsage =
    "usage: foliant-pack verify BOOK.exe\n"
    "\n"
    "Checks the book as the player does, digest included, and reads every\n"
    "item. Prints \"ok\", or the reader's message and exits with 1.\n";

const char* const kExtractUsage =
    "usage: foliant-pack extract [--codepage N] BOOK.exe DIR\n"
    "\n"
    "Writes every item the directory names into DIR, under its name. Of names\n"
    "that differ only in letter case (by the code page's rules, as the player\n"
    "compares them) only the first is written. Every name is checked before\n"
    "the first file is written, and nothing is written when a name is no\n"
    "plain relative path; when one name is a file and another needs a folder\n"
    "of that name (\"x\" and \"x/y.txt\", letter case compared as above); when\n"
    "a link (or on Windows a junction) already lies on the way to one of the\n"
    "files under DIR, or anything but a folder where a folder is needed, or a\n"
    "folder where a file goes; or, on Windows, when a name cannot be held as\n"
    "written: a device name such as CON or aux.png in any folder, a name\n"
    "ending in a dot or a blank. A file already at a name (a FIFO, a file\n"
    "with other hard links) is replaced, never written through.\n";

// What a command line asked for, in one type for all commands. ParseArgs fills everything but
// ToolDir and WebReader, which RunPackCommand adds before the command runs. An empty optional
// means the option was not given, which stays distinct from an option given an empty text.
struct TArgs {
  std::vector<std::string> Positional;
  std::optional<std::string> Player, Output;
  // Left empty rather than set to 32, so that Build can tell a given --arch from the default and
  // refuse it beside --player.
  std::optional<int> Arch;
  std::filesystem::path ToolDir;
  bool NoDigest = false;
  bool NoWebReader = false;
  // A view that owns nothing: the caller's block has to stay in place until the command has
  // returned.
  std::string_view WebReader;
  unsigned CodePage = kDefaultCodePage;
  bool Help = false;
  std::optional<std::string> Icon, Version, Company, Copyright, Description;
};

// Walks the arguments once and sorts each into its field. An option given twice keeps its last
// value, so "--codepage 1250 --codepage 1251" leaves 1251. Nothing is checked here for
// completeness; how many positional arguments are right, and which options exclude each other, is
// left to the command's function.
TArgs ParseArgs(const std::vector<std::string>& args, bool allowBuildOptions) {
  TArgs parsed;
  TCommandOptions o(args);
  while (o.Next()) {
    if (o.IsHelp()) {
      // The walk goes on after --help, so a usage error thrown for a later argument still wins
      // over the help text.
      parsed.Help = true;
    } else if (o.Is("--codepage")) {
      parsed.CodePage = o.CodePageValue();
    } else if (allowBuildOptions && o.Is("--player")) {
      parsed.Player = o.Value();
    } else if (allowBuildOptions && o.Is("--arch")) {
      // A bad bitness is a mistake in the command line, so it is rethrown as EUsage. Left as
      // std::invalid_argument it would reach the general handler in RunPackCommand and end with 1
      // and no usage text, instead of 2.
      try {
        parsed.Arch = ParseArch(o.Value());
      } catch (const std::invalid_argument& e) {
        throw EUsage(e.what());
      }
    } else if (allowBuildOptions && (o.Is("-o") || o.Is("--output"))) {
      parsed.Output = o.Value();
    } else if (allowBuildOptions && o.Is("--no-digest")) {
      parsed.NoDigest = true;
    } else if (allowBuildOptions && o.Is("--no-web-reader")) {
      parsed.NoWebReader = true;
    } else if (allowBuildOptions && o.Is("--icon")) {
      parsed.Icon = o.Value();
    } else if (allowBuildOptions && o.Is("--version")) {
      parsed.Version = o.Value();
    } else if (allowBuildOptions && o.Is("--company")) {
      parsed.Company = o.Value();
    } else if (allowBuildOptions && o.Is("--copyright")) {
      parsed.Copyright = o.Value();
    } else if (allowBuildOptions && o.Is("--description")) {
      parsed.Description = o.Value();
    } else if (o.IsOption()) {
      // Has to stand after the tests for known options, since those look like options too. It also
      // takes the build options given to another command: with allowBuildOptions false, the --icon
      // of "list --icon a.ico" matches no branch above.
      o.Unknown();
    } else {
      parsed.Positional.push_back(o.Arg());
    }
  }
  return parsed;
}

// Two lower-case digits for each byte, high half first: A7 gives 10 and 7, so "a7". A small byte
// keeps its leading zero (05 gives "05"), so the length is twice the number of bytes.
std::string Hex(const payload::TDigest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : digest) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Refuses contradictory arguments first, then a folder with errors, and only then looks for a
// player and builds, so a faulty folder is reported even when no player would be found.
int Build(const TArgs& a, std::ostream& out, std::ostream& err) {
  if (!a.Output || a.Positional.size() != 1) throw EUsage("build needs -o and one folder");
  if (a.Player && a.Arch) throw EUsage("--player and --arch exclude each other");
  // The findings go to err, which leaves out for the single result line. It must use the same code
  // page as the build below, because names are compared in it. The refusal returns 1 directly
  // instead of throwing, as its reasons have already been printed.
  if (!ReportFolderCheck(PathFromUtf8(a.Positional[0]), a.CodePage, err)) {
    err << "foliant-pack build: no book was written, for the errors above\n";
    return 1;
  }
  TBuildOptions options;
  // Without --player the first argument is empty and the bitness decides, with ToolDir as the
  // place to look. With --player the 32 is passed along too, merely because no --arch was given;
  // it is not a choice the user made.
  options.Player = ChoosePlayer(a.Player ? std::optional(PathFromUtf8(*a.Player)) : std::nullopt, a.Arch.value_or(32),
                                a.ToolDir);
  options.Output = PathFromUtf8(*a.Output);
  options.SourceDir = PathFromUtf8(a.Positional[0]);
  options.WithDigest = !a.NoDigest;
  options.CodePage = a.CodePage;
  if (!a.NoWebReader) options.WebReader = a.WebReader;
  if (a.Icon) options.Icon = PathFromUtf8(*a.Icon);
  // Version and the three texts are passed on still optional, so that BuildBook can tell an option
  // left out, for which it has a fallback, from one that was given.
  options.Version = a.Version;
  options.Company = a.Company;
  options.Copyright = a.Copyright;
  options.Description = a.Description;
  const TBuildSummary summary = BuildBook(options);
  // The output name is shown as it was typed, for example "MyBook.exe: 2 items, " and then the
  // byte count, the digest and the web reader. A reader size of 0 is taken as no reader in the
  // book.
  out << *a.Output << ": " << summary.Items << " items, " << summary.FileBytes << " bytes, "
      << (summary.Digest ? "digest " + Hex(*summary.Digest) : std::string("no digest")) << ", "
      << (summary.WebReaderBytes ? "web reader " + std::to_string(summary.WebReaderBytes) + " bytes"
                                 : std::string("no web reader"))
      << "\n";
  for (const std::string& warning : summary.Warnings) err << "foliant-pack build: warning: " << warning << "\n";
  // Said only when a reader was wanted: with --no-web-reader its absence is what was asked for. It
  // is a notice, and the exit code stays 0.
  if (!a.NoWebReader && a.WebReader.empty())
    err << "foliant-pack build: this foliant-pack carries no web reader (it was built without Ruffle's files)\n";
  return 0;
}

// Unlike the check inside Build, the findings are the result here and go to out.
int Check(const TArgs& a, std::ostream& out, std::ostream&) {
  if (a.Positional.size() != 1) throw EUsage("check needs one folder or book");
  const std::filesystem::path target = PathFromUtf8(a.Positional[0]);
  std::error_code ec;
  // With the error code overload a missing or unreadable path throws nothing and gives false. Such
  // a path is then handed to CheckBook as if it were a book, and it is up to that call to report
  // it.
  const bool folder = std::filesystem::is_directory(target, ec);
  const std::vector<TCheckFinding> findings =
      folder ? CheckBookFolder(target, a.CodePage) : CheckBook(target, a.CodePage);
  size_t errors = 0;
  for (const TCheckFinding& finding : findings) {
    // A folder's files by their paths, a book's items by their names.
    out << (folder ? FindingLine(finding, target) : FindingLine(finding)) << '\n';
    if (finding.Level == TFindingLevel::Error) ++errors;
  }
  // Whatever is not an error counts as a warning: three findings with one error print "1 error, 2
  // warnings" and exit with 1, while two warnings alone exit with 0.
  out << a.Positional[0] << ": " << errors << (errors == 1 ? " error, " : " errors, ") << findings.size() - errors
      << (findings.size() - errors == 1 ? " warning\n" : " warnings\n");
  return errors ? 1 : 0;
}

int Init(const TArgs& a, std::ostream& out, std::ostream&) {
  if (a.Positional.size() != 1) throw EUsage("init needs one folder");
  const std::filesystem::path written = InitFolder(PathFromUtf8(a.Positional[0]));
  out << "wrote " << Utf8FromPath(written) << "\n";
  return 0;
}

// An entry's index as its line begins: never with "#", which marks the
// lines about the player that come before the entries.
std::string IndexColumn(std::string_view index) {
  // Escaping has to come before the "#" is replaced. The other way round, the backslash of the new
  // "\x23" would itself be escaped and doubled. In this order "#12" becomes "\x2312", while an
  // index that really holds the text \x23 shows two backslashes, so the two cannot be confused.
  std::string shown = PrintableText(index);
  if (!shown.empty() && shown[0] == '#') shown.replace(0, 1, "\\x23");
  return shown;
}

// Reads the book twice, first for the player's resources and then for its directory. Lines are
// written as they are found, so when reading the entries throws, what was printed before stays on
// out and the exit code is 1.
int List(const TArgs& a, std::ostream& out, std::ostream&) {
  if (a.Positional.size() != 1) throw EUsage("list needs one book");
  const TBookResources resources = ReadBookResources(PathFromUtf8(a.Positional[0]));
  if (!resources.IconSizes.empty()) {
    out << "# icon";
    for (const std::string& size : resources.IconSizes) out << ' ' << size;
    out << '\n';
  }
  if (resources.FileVersion) out << "# version " << *resources.FileVersion << '\n';
  // Shown only where it differs from the file version. A book without a file version still gets
  // this line, because an empty optional is unequal to a filled one.
  if (resources.ProductVersion && resources.ProductVersion != resources.FileVersion)
    out << "# product version " << *resources.ProductVersion << '\n';
  for (const auto& [name, text] : resources.VersionTexts)
    out << "# " << PrintableText(name) << '\t' << PrintableText(text) << '\n';
  // Comes after whatever resources could be read, so damage does not hide them, and the entries
  // are still listed below.
  if (resources.Damage) out << "# resources unreadable: " << PrintableText(*resources.Damage) << '\n';
  // Each line is printed as its entry is read, made printable. The index is
  // shown as its bytes, as the player reads it; the name in UTF-8.
  ListBook(PathFromUtf8(a.Positional[0]), [&](const TListedEntry& entry) {
    // The "-" keeps an entry that names no item apart from an empty item, whose size is 0. A name
    // that does not convert from the code page falls back to its raw bytes, which PrintableText
    // then escapes, so the entry is still listed.
    out << IndexColumn(entry.IndexText) << '\t' << (entry.Index ? std::to_string(entry.Size) : std::string("-"))
        << '\t' << PrintableText(CodePageToUtf8(entry.Name, a.CodePage).value_or(std::string(entry.Name))) << '\n';
  });
  return 0;
}

int Verify(const TArgs& a, std::ostream& out, std::ostream&) {
  if (a.Positional.size() != 1) throw EUsage("verify needs one book");
  // Reports a bad book by throwing, so reaching the next line is the proof behind "ok"; a handler
  // added here would have to keep that.
  VerifyBook(PathFromUtf8(a.Positional[0]));
  out << "ok\n";
  return 0;
}

int Extract(const TArgs& a, std::ostream& out, std::ostream&) {
  if (a.Positional.size() != 2) throw EUsage("extract needs a book and a folder");
  // The order of the two arguments matters: the book first, then the folder. The code page decides
  // which names differ only in letter case.
  const int count = ExtractItems(PathFromUtf8(a.Positional[0]), PathFromUtf8(a.Positional[1]), a.CodePage);
  out << count << " items written to " << a.Positional[1] << "\n";
  return 0;
}

}  // namespace

int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::filesystem::path& ToolDir, std::string_view WebReader) {
  // A bare call is a mistake and gets the usage text on err with 2; a request for help gets the
  // same text on out with 0, so it can be piped.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    (args.empty() ? err : out) << kUsage;
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    out << "foliant-pack " << kFoliantVersion << "\n";
    return 0;
  }
  struct TVerb {
    const char* Name;
    const char* Usage;
    int (*Run)(const TArgs&, std::ostream&, std::ostream&);
  };
  // A new command needs a row here, a function with the signature of Run and a line in kUsage. The
  // shared signature is why some of these functions take an err they leave unnamed.
  static const TVerb verbs[] = {
      {"build", kBuildUsage, Build},
      {"check", kCheckUsage, Check},
      {"init", kInitUsage, Init},
      {"list", kListUsage, List},
      {"verify", kVerifyUsage, Verify},
      {"extract", kExtractUsage, Extract},
  };
  for (const TVerb& verb : verbs) {
    if (args[0] != verb.Name) continue;
    try {
      // The row's function pointer tells whether this is build, the one command whose extra
      // options are accepted.
      TArgs parsed = ParseArgs(args, verb.Run == Build);
      parsed.ToolDir = ToolDir;
      parsed.WebReader = WebReader;
      // Answered before the command runs, since its argument checks would otherwise refuse "build
      // --help" for lacking -o and a folder.
      if (parsed.Help) {
        out << verb.Usage;
        return 0;
      }
      return verb.Run(parsed, out, err);
    } catch (const EUsage& e) {
      // This handler must stay ahead of the general one: handlers are tried in order, and the
      // first that matches takes the exception.
      err << "foliant-pack " << verb.Name << ": " << e.what() << "\n\n" << verb.Usage;
      return 2;
    } catch (const std::exception& e) {
      // The arguments were understood and the work failed, so the message stands without the usage
      // text, which would only bury it.
      err << "foliant-pack " << verb.Name << ": " << e.what() << "\n";
      return 1;
    }
  }
  err << "foliant-pack: unknown command " << args[0] << "\n\n" << kUsage;
  return 2;
}

}  // namespace foliant::pack
