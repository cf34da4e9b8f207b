/*
 * Turns a book's directory entries and the web reader's files into a folder of static files.
 * Opening a book gives its entries and a source of items; planning decides which entries get a
 * file and which names lead to it; the writer joins that plan with the reader's files into one
 * list of targets, each a path and a function that produces its bytes. The whole list is checked
 * against the disk before the first function runs, so a refusal leaves the folder as it was.
 */
#include "tools/pack/web/WebEdition.h"

#include <algorithm>
#include <functional>
#include <set>

#include "base/CodePage.h"
#include "base/NarrowText.h"
#include "base/Utf8Path.h"
#include "names/ItemKey.h"
#include "names/NameFold.h"
#include "names/NameRules.h"
#include "names/WebRequest.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/ExtractNames.h"
#include "tools/pack/FileNameTree.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/PrintableText.h"
#include "tools/pack/serve/BookFolder.h"
#include "tools/pack/web/JsonText.h"

namespace foliant::pack::web {

namespace fs = std::filesystem;

namespace {

// Keeps a book's names apart from the edition's own: an item "ruffle/a.png" becomes
// "book/ruffle/a.png" and cannot land among the reader's files.
constexpr std::string_view kItemFolder = "book/";
// Matched character for character by EditionPage, so a page that writes this tag with other
// spacing or attributes is refused.
constexpr std::string_view kPageScript = "<script src=\"page.js\"></script>";
constexpr std::string_view kPageScriptWithWorker = "<script src=\"page.js\" data-worker=\"sw.js\"></script>";

// Whether a request can reach the item of this name (UTF-8): the player's
// extension rule holds in some letter case of it, and a browser can ask for
// it as it is. A book's item wins over the player's movie of its name.
bool Reachable(const std::string& Name) {
  return names::HasAcceptedExtension(LowerAscii(Name)) && names::BrowserCanAsk(Name);
}

// The map's order is the order of the keys in the output, which keeps the bytes the same for equal
// content.
void AppendJsonObject(std::string& out, const std::map<std::string, std::string>& map) {
  out += '{';
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    AppendJsonString(out, value);
  }
  out += '}';
}

// A file of the edition: its path below the folder (UTF-8, "/"-separated)
// and what writes its bytes.
struct TTarget {
  std::string Path;
  // Called after all the checks, long after the target was made, so whatever it captures by
  // reference must live until the last file is written.
  std::function<void(TStream&)> Write;
};

void WriteText(TStream& out, std::string_view text) { out.WriteBuffer(text.data(), text.size()); }

}  // namespace

TBookToPublish OpenBookToPublish(const fs::path& BookOrDir, unsigned CodePage) {
  TBookToPublish book;
  std::error_code ec;
  if (fs::is_directory(BookOrDir, ec)) {
    const std::vector<TSourceFile> files = CollectSourceFiles(BookOrDir, CodePage);
    // Items are numbered from 1 in the order of the collected files, because 0 stands for an entry
    // without an item.
    for (size_t i = 0; i < files.size(); ++i)
      book.Entries.push_back({files[i].NarrowName, static_cast<int32_t>(i + 1)});
    book.Items = serve::OpenBookFolder(BookOrDir, CodePage);
  } else {
    book.Items = webserve::OpenBookFile(BookOrDir, CodePage);
    ListBook(BookOrDir, [&](const TListedEntry& entry) {
      // An entry without an index becomes item 0, which PlanEdition leaves out although the entry
      // still claims its name.
      book.Entries.push_back({std::string(entry.Name), entry.Index.value_or(0)});
    });
  }
  return book;
}

TEditionPlan PlanEdition(const std::vector<TBookEntry>& Entries, unsigned CodePage) {
  TEditionPlan plan;
  names::TNameFold fold(CodePage);
  // As extract: names folded as the player compares them, of the files
  // written and of the folders they need, each with the first name that
  // wants it.
  std::set<std::string> seen;
  TFileNameTree tree;
  std::map<int32_t, std::string> written;  // item -> its file
  // The key for telling duplicates apart works on the name in the book's own code page; the fold's
  // key below works on its UTF-8 form and is what names.json holds.
  const auto playerKey = [&](std::string_view name) { return names::ItemKey(name, CodePage); };
  for (const TBookEntry& entry : Entries) {
    // Only the first of several entries with one name is ever found, even
    // when it names no item.
    if (!seen.insert(playerKey(entry.Name)).second || entry.Item <= 0) {
      ++plan.LeftOut;
      continue;
    }
    const std::optional<std::string> utf8 = CodePageToUtf8(entry.Name, CodePage);
    const std::optional<std::string> key = utf8 && Reachable(*utf8) ? fold.Key(*utf8) : std::nullopt;
    if (!key || plan.Names.count(*key)) {
      ++plan.LeftOut;
      continue;
    }
    // Stands before the file name checks because an alias makes no file. If "Pics/Pic.PNG" and
    // later "alias.jpg" both name item 2, both keys lead to "book/Pics/Pic.PNG" and the bytes are
    // written once.
    if (const auto file = written.find(entry.Item); file != written.end()) {
      plan.Names.emplace(*key, file->second);  // another name of an item already written
      continue;
    }

    const std::string refusing = "refusing to write the item named \"" + PrintableText(*utf8) + "\": ";
    if (kWindowsFileNames) {
      if (const auto problem = WindowsNameProblem(*utf8)) throw EPackError(refusing + PrintableText(*problem));
    }
    // The depth is measured with "book/" in front, as that folder is part of the path to be
    // written.
    if (const auto deep = DepthProblem(std::string(kItemFolder) + *utf8)) throw EPackError(refusing + *deep);
    // The tree is given the folded key for comparing, so "a.png" and "A.PNG/b.png" clash although
    // their letter case differs; the unfolded name is what the messages show.
    if (const auto clash = tree.AddSlashed(*key, *utf8)) {
      if (clash->Clash == TFileNameTree::TClash::FileIsFolder)
        throw EPackError(refusing + "the item named \"" + PrintableText(clash->Other) + "\" needs a folder of that name");
      throw EPackError(refusing + "it needs a folder where the item named \"" + PrintableText(clash->Other) +
                       "\" goes");
    }

    std::string path = std::string(kItemFolder) + *utf8;
    written.emplace(entry.Item, path);
    plan.Names.emplace(*key, path);
    plan.Items.push_back({entry.Item, std::move(path), entry.Name});
  }
  plan.Fold = fold.FoldMap();
  return plan;
}

std::string NameTableJson(const TEditionPlan& Plan, const std::map<std::string, std::string>& Movies) {
  // The four members are put out in alphabetical order by hand; the maps inside sort themselves,
  // while the extensions keep the order of the player's list.
  std::string out = "{\"extensions\":[";
  for (size_t i = 0; i < names::kAcceptedExtensions.size(); ++i) {
    if (i) out += ',';
    AppendJsonString(out, names::kAcceptedExtensions[i]);
  }
  out += "],\"fold\":";
  AppendJsonObject(out, Plan.Fold);
  out += ",\"movies\":";
  AppendJsonObject(out, Movies);
  out += ",\"names\":";
  AppendJsonObject(out, Plan.Names);
  out += "}\n";
  return out;
}

std::string EditionPage(std::string_view BlockPage) {
  const size_t at = BlockPage.find(kPageScript);
  // Without this tag there is nowhere to name the worker, and the page would not register it, so
  // this is an error and not a page returned unchanged.
  if (at == std::string_view::npos) throw EPackError("the web reader's page does not load page.js");
  std::string page(BlockPage);
  page.replace(at, kPageScript.size(), kPageScriptWithWorker);
  return page;
}

TReaderFiles ReaderEditionFiles(const webserve::TWebReader& Reader, std::string_view Up) {
  TReaderFiles files;
  const webserve::TWebFile* page = Reader.Find("page/index.html");
  if (!page || !Reader.Find("page/page.js") || !Reader.Find("ruffle/ruffle.js"))
    throw EPackError("the web reader lacks its page or Ruffle");
  for (const webserve::TWebFile& file : Reader.Files()) {
    std::string path;
    if (file.Name == "page/index.html") {
      // The page is kept apart, inflated, because the caller changes it before writing; the other
      // files stay in the block until they are written.
      files.Page = Reader.Inflate(file);
      continue;
    }
    if (file.Name.starts_with("page/")) {
      // Drops "page/", so that page/page.js lies beside index.html, where the page's script tag
      // looks for it.
      path = file.Name.substr(5);
    } else if (file.Name.starts_with("ruffle/")) {
      path = file.Name;
    } else if (file.Name.starts_with("movies/")) {
      path = file.Name;
      // For "movies/FLVPlayback.swf" the key is "flvplayback", and with Up "../" the value is
      // "../movies/FLVPlayback.swf". Up goes into the table alone; the file's own path does not
      // carry it.
      files.Movies.emplace(LowerAscii(names::StripExtension(file.Name.substr(7))), std::string(Up) + path);
    } else {
      continue;
    }
    if (!SafeRelativeName(path)) continue;
    // Holds a pointer, not a copy, so the reader's file must outlive the returned list.
    files.Files.push_back({std::move(path), &file});
  }
  return files;
}

int64_t WriteItem(const TBookToPublish& Book, const TPlannedItem& Planned, TStream& Out) {
  const std::string& path = Planned.Path;
  // Looked up by the name in the book's code page, not by Path, which is UTF-8 and starts with
  // "book/".
  const std::optional<payload::TExeItemRegion> region = Book.Items->Find(Planned.Name);
  if (!region) throw EPackError("cannot read the item " + path.substr(kItemFolder.size()));
  std::vector<char> buffer(1 << 16);
  // Copies in pieces of at most 65536 bytes: an item of 100000 bytes takes 65536 and then 34464
  // when the reads come back full. An empty item skips the loop and gives an empty file.
  for (int64_t at = 0; at < region->Size;) {
    const size_t want =
        static_cast<size_t>(std::min<int64_t>(region->Size - at, static_cast<int64_t>(buffer.size())));
    const size_t got = region->File->ReadAt(region->Offset + at, buffer.data(), want);
    // A short read is fine, as the next round goes on from where it ended; a read of nothing has
    // to end the loop with an error, or it would repeat forever.
    if (got == 0) throw EPackError("cannot read the item " + path.substr(kItemFolder.size()));
    Out.WriteBuffer(buffer.data(), got);
    at += static_cast<int64_t>(got);
  }
  return region->Size;
}

TEditionSummary WriteWebEdition(const TBookToPublish& Book, const webserve::TWebReader& Reader,
                                std::string_view Worker, const fs::path& OutDir, unsigned CodePage, bool Force) {
  std::error_code ec;
  // The error code keeps a missing folder from raising; it simply does not exist yet and is made
  // when the first file is written.
  const fs::file_status status = fs::status(OutDir, ec);
  if (fs::exists(status)) {
    if (!fs::is_directory(status))
      throw EPackError("refusing to write into " + Utf8FromPath(OutDir) + ": it is no folder");
    // is_empty answers false on an error, so a folder that cannot be listed is refused like one
    // that holds something, unless Force is given.
    if (!Force && !fs::is_empty(OutDir, ec))
      throw EPackError("refusing to write into " + Utf8FromPath(OutDir) +
                       ": it is not empty (--force writes over what is there)");
  }

  const TEditionPlan plan = PlanEdition(Book.Entries, CodePage);
  TEditionSummary summary;
  summary.LeftOut = plan.LeftOut;
  std::vector<TTarget> targets;

  // The web reader's files, inflated: a static host cannot be relied on to
  // say that a file is compressed.
  std::map<std::string, std::string> movies;
  const TReaderFiles reader = ReaderEditionFiles(Reader, "");
  const std::string text = EditionPage(reader.Page);
  targets.push_back({"index.html", [text](TStream& out) { WriteText(out, text); }});
  summary.ReaderBytes += static_cast<int64_t>(text.size());
  for (const TReaderFile& file : reader.Files) {
    // Refers to an element of reader.Files, which must not change or go away before the writing
    // loop ends. Inflating inside the function means that one of these files at a time is held
    // inflated.
    targets.push_back({file.Path, [&Reader, &file](TStream& out) { WriteText(out, Reader.Inflate(*file.File)); }});
    summary.ReaderBytes += file.File->RawSize;
  }
  movies = reader.Movies;
  const std::string table = NameTableJson(plan, movies);
  targets.push_back({"names.json", [&table](TStream& out) { WriteText(out, table); }});
  targets.push_back({"sw.js", [Worker](TStream& out) { WriteText(out, Worker); }});
  summary.ReaderBytes += static_cast<int64_t>(table.size() + Worker.size());

  // Each item read by the name that reaches it, which finds that item and
  // no other: the first entry of its letter case.
  for (const TPlannedItem& planned : plan.Items) {
    const std::string& path = planned.Path;
    // The planned item is copied, but the summary is captured by reference: ItemBytes grows as the
    // files are written and is complete only after the last loop.
    targets.push_back({path, [&Book, &summary, planned](TStream& out) {
                         summary.ItemBytes += WriteItem(Book, planned, out);
                       }});
  }
  summary.Items = static_cast<int32_t>(plan.Items.size());

  // Everything checked against the disk before the first file is written.
  for (const TTarget& target : targets) {
    const fs::path relative = PathFromUtf8(target.Path);
    if (const auto link = LinkBelow(OutDir, relative))
      throw EPackError("refusing to write " + target.Path + ": " + Utf8FromPath(*link) +
                       " is a link, which web never follows");
    if (const auto obstacle = ObstacleBelow(OutDir, relative))
      throw EPackError("refusing to write " + target.Path + ": " + *obstacle);
  }
  for (const TTarget& target : targets) {
    const fs::path file = OutDir / PathFromUtf8(target.Path);
    // For "index.html" the parent is OutDir itself, so this also makes the edition's folder when
    // it is missing.
    fs::create_directories(file.parent_path());
    TReplacingFile out(file);
    target.Write(out.Stream());
    // Reached only when Write has returned: an item that fails halfway raises past this line and
    // is not committed.
    out.Commit();
  }
  return summary;
}

}  // namespace foliant::pack::web
