#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "base/ByteOrder.h"
#include "base/CodePage.h"
#include "base/NarrowText.h"
#include "base/Utf8Path.h"
#include "payload/BookFiles.h"
#include "payload/PayloadFormat.h"
#include "payload/PayloadWriter.h"
#include "base/ReadOnlyFile.h"
#include "names/ItemKey.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/BookVersionTexts.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/PlayerChoice.h"
#include "tools/pack/RegularFile.h"
#include "tools/pack/resources/BookResources.h"
#include "tools/pack/resources/PeChecksum.h"
#include "tools/pack/resources/PeImage.h"
#include "tools/pack/resources/ResourceError.h"
#include "webserve/WebReader.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// Passes every byte written on to the book's file and sums it for the
// header's checksum, which covers the whole file, payload and all.
class TChecksummedOutput final : public TStream {
 public:
  TChecksummedOutput(TFileWriteStream& out, uint64_t checksumAt) : FOut(out), FChecksum(checksumAt) {}
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t count) override {
    const size_t wrote = FOut.Write(buffer, count);
    FChecksum.Add(buffer, wrote);
    return wrote;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override { return FOut.Seek(offset, origin); }
  int64_t Size() const override { return FOut.Size(); }
  void SetSize(int64_t size) override { FOut.SetSize(size); }
  uint32_t Checksum() const { return FChecksum.Value(); }

 private:
  TFileWriteStream& FOut;
  resources::TPeChecksum FChecksum;
};

// Book names first, in the order the player asks for them at start-up.
int Rank(const std::string& name) {
  if (name == payload::kBookMovie) return 0;
  if (name == payload::kBookConfig) return 1;
  return 2;
}

void CopyBytes(const TReadOnlyFile& from, int64_t count, const fs::path& name,
               const std::function<void(const void*, size_t)>& sink) {
  std::vector<char> chunk(1 << 20);
  for (int64_t at = 0; at < count;) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(count - at, chunk.size()));
    if (from.ReadAt(at, chunk.data(), want) != want)
      throw EPackError(Utf8FromPath(name) + " changed while it was being read");
    sink(chunk.data(), want);
    at += static_cast<int64_t>(want);
  }
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// The name a file of the book's folder goes by in the directory. "\\" and
// ":" are looked for in the characters, not in the code page's bytes, where
// 0x5C is also the second byte of many double-byte characters (ソ is 83 5C in
// 932). The bytes are checked once more after conversion, and must turn back
// into the same characters: a code page may write a character it lacks as a
// look-alike (glibc's 932 writes ¥ as 5C, which Windows reads as "\\").
std::string NarrowItemName(const std::string& utf8, unsigned codePage) {
  const std::string lineBreaks("=\r\n\0", 4);
  if (utf8.find_first_of(lineBreaks) != std::string::npos)
    throw EPackError("the name " + utf8 +
                     " holds \"=\" or a line break, which the book's directory cannot carry: rename the file");
  if (utf8.find_first_of("\\:") != std::string::npos)
    throw EPackError("the name " + utf8 +
                     " holds \"\\\" or \":\", which the player cannot look up on Windows: rename the file");
  const auto narrow = Utf8ToCodePage(utf8, codePage);
  if (!narrow || CodePageToUtf8(*narrow, codePage) != utf8)
    throw EPackError("the name " + utf8 + " cannot be written in code page " + std::to_string(codePage) +
                     ": rename the file, or give the code page of the readers' Windows with --codepage");
  if (narrow->find_first_of(lineBreaks) != std::string::npos)
    throw EPackError("the name " + utf8 + " holds \"=\" or a line break in code page " + std::to_string(codePage) +
                     ", which the book's directory cannot carry: rename the file");
  return *narrow;
}

// Reads the book's folder. A link is taken for what it leads to, under its
// own name (as zip and tar -h do): a name is always the path inside the
// folder, never one the link's target gives. A link to a folder is
// followed, unless the folder is already open on the way down, which would
// loop for ever.
struct TFolderWalk {
  unsigned CodePage;
  std::vector<TSourceFile> Files;
  std::vector<fs::path> OnTheWay;  // from the book's folder down to the one being read

  void Read(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path path = it->path();
      const std::string name = prefix + Utf8FromPath(path.filename());
      std::error_code linkEc, typeEc;
      const bool link = it->is_symlink(linkEc);
      const fs::file_status target = fs::status(path, typeEc);
      if (link && !fs::exists(target)) {
        const bool gone = !typeEc || typeEc == std::errc::no_such_file_or_directory;
        throw EPackError("the link " + name + " leads to nothing" + (gone ? "" : ": " + typeEc.message()));
      }
      if (typeEc) throw EPackError("cannot read " + name + ": " + typeEc.message());
      if (fs::is_directory(target)) {
        for (const fs::path& open : OnTheWay) {
          std::error_code sameEc;
          if (fs::equivalent(open, path, sameEc))
            throw EPackError((link ? "the link " : "the folder ") + name +
                             " leads back into a folder it lies in, which would never end");
        }
        OnTheWay.push_back(path);
        Read(path, name + "/");
        OnTheWay.pop_back();
        continue;
      }
      if (!fs::is_regular_file(target)) throw EPackError(name + " is not a plain file");
      TSourceFile file;
      file.Path = path;
      file.Utf8Name = name;
      file.NarrowName = NarrowItemName(name, CodePage);
      file.Size = static_cast<int64_t>(fs::file_size(path, typeEc));
      if (typeEc) throw EPackError("cannot read " + name + ": " + typeEc.message());
      Files.push_back(std::move(file));
    }
    if (ec) throw EPackError("cannot read the folder " + Utf8FromPath(folder) + ": " + ec.message());
  }
};

// No part "..", no drive, no leading "/": whoever extracts or serves the
// book would otherwise reach outside its folder.
bool StaysInside(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return false;
  for (size_t at = 0; at <= name.size();) {
    const size_t next = std::min(name.find('/', at), name.size());
    const std::string_view part(name.data() + at, next - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = next + 1;
  }
  return true;
}

std::string ReadSmallFile(const fs::path& path, const char* what) {
  constexpr int64_t kMost = 64 << 20;
  const auto file = OpenRegularFile(path, what);
  if (file->Size() > kMost) throw EPackError(std::string(what) + " " + Utf8FromPath(path) + " is larger than 64 MiB");
  std::string bytes(static_cast<size_t>(file->Size()), '\0');
  if (file->ReadAt(0, bytes.data(), bytes.size()) != bytes.size())
    throw EPackError(Utf8FromPath(path) + " changed while it was being read");
  return bytes;
}

// Resources the author asked for; without them the book is still named
// after itself where the player's resources allow.
bool AsksForResources(const TBuildOptions& o) {
  return o.Icon || o.Version || o.Company || o.Copyright || o.Description;
}

// True when the player is a Windows program with a resource section, read
// from its headers alone.
bool HasResources(const TReadOnlyFile& player, int64_t playerBytes) {
  try {
    const auto headers = resources::TPeImage::ReadHeaders(
        [&](uint64_t at, void* buffer, size_t count) { return player.ReadAt(static_cast<int64_t>(at), buffer, count); },
        static_cast<uint64_t>(playerBytes));
    headers.ResourceSection();
    return true;
  } catch (const resources::EResourceError&) {
    return false;
  }
}

// The player's image with the book's icon and version texts, or nothing when
// the player is to be copied as it is: it is no Windows program or has no
// resources and nothing was asked of them, or its resources cannot be
// rewritten (a warning then). The icon file and the texts are checked
// before the player: their faults are the author's.
std::optional<std::string> PlayerWithResources(const TBuildOptions& options, const TReadOnlyFile& player,
                                               int64_t playerBytes, std::vector<std::string>& warnings) {
  const bool asked = AsksForResources(options);
  resources::TResourceChanges changes;
  if (options.Icon) changes.IconFile = ReadSmallFile(*options.Icon, "the icon file");
  changes.Version = BookVersionTexts(options, ReadBookConfigTexts(options.SourceDir));
  if (!asked && !HasResources(player, playerBytes)) return std::nullopt;  // nothing to name
  std::string image(static_cast<size_t>(playerBytes), '\0');
  if (player.ReadAt(0, image.data(), image.size()) != image.size())
    throw EPackError(Utf8FromPath(options.Player) + " changed while it was being read");
  try {
    return resources::ChangeResources(std::move(image), changes);
  } catch (const resources::EResourceError& e) {
    if (asked) throw;
    warnings.push_back(Utf8FromPath(options.Player) + ": the book keeps the player's version texts, for its " +
                       "resources cannot be rewritten (" + e.what() + ")");
    return std::nullopt;
  }
}

// Where the player's header keeps its checksum: read from the rewritten
// image when there is one, else from the player's own headers.
std::optional<uint64_t> ChecksumOffset(const TReadOnlyFile& player, int64_t playerBytes, const std::string& image) {
  const resources::TReadAt fromImage = [&](uint64_t at, void* buffer, size_t count) -> size_t {
    return at >= image.size() ? 0 : image.copy(static_cast<char*>(buffer), count, static_cast<size_t>(at));
  };
  const resources::TReadAt fromPlayer = [&](uint64_t at, void* buffer, size_t count) -> size_t {
    return player.ReadAt(static_cast<int64_t>(at), buffer, count);
  };
  try {
    const auto headers = image.empty()
                             ? resources::TPeImage::ReadHeaders(fromPlayer, static_cast<uint64_t>(playerBytes))
                             : resources::TPeImage::ReadHeaders(fromImage, image.size());
    return headers.ChecksumOffset();
  } catch (const resources::EResourceError&) {
    return std::nullopt;
  }
}

}  // namespace

constexpr std::string_view kFolderIconName = "book.ico";

std::optional<fs::path> FolderIcon(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (LowerAscii(Utf8FromPath(it->path().filename())) == kFolderIconName) return it->path();
  return std::nullopt;
}

std::vector<TSourceFile> CollectSourceFiles(const fs::path& dir, unsigned codePage) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw EPackError(Utf8FromPath(dir) + " is not a folder");

  TFolderWalk walk{codePage, {}, {dir}};
  walk.Read(dir, "");
  std::vector<TSourceFile> files = std::move(walk.Files);
  std::erase_if(files, [](const TSourceFile& file) { return LowerAscii(file.Utf8Name) == kFolderIconName; });

  std::sort(files.begin(), files.end(), [](const TSourceFile& a, const TSourceFile& b) {
    return std::make_pair(Rank(a.Utf8Name), a.Utf8Name) < std::make_pair(Rank(b.Utf8Name), b.Utf8Name);
  });

  // The player finds names without regard to letter case, so two names that
  // differ only in case would leave one of the files unreachable.
  std::map<std::string, const TSourceFile*> seen;
  for (const TSourceFile& file : files) {
    auto [at, fresh] = seen.emplace(names::ItemKey(file.NarrowName, codePage), &file);
    if (!fresh)
      throw EPackError("the names " + at->second->Utf8Name + " and " + file.Utf8Name +
                       " differ only in letter case; the player could reach only one of them: rename one");
  }
  for (const TSourceFile& file : files)
    if (!StaysInside(file.Utf8Name))
      throw EPackError("internal error: the name " + file.Utf8Name + " would leave the book's folder");
  return files;
}

int64_t PlayerImageSize(const TReadOnlyFile& file) {
  const int64_t size = file.Size();
  if (size < payload::kTailSize) return size;
  uint8_t tail[payload::kTailSize];
  file.ReadAt(size - payload::kTailSize, tail, sizeof tail);
  const auto trailer = payload::TTrailer::Parse(tail);
  if (!trailer.HasMarker() || trailer.Length < payload::kTailSize || trailer.Length > size) return size;
  // A book: rebuilt from its player, without the web reader it carries. The
  // player part ends where the web reader block's footer says the block
  // starts; a footer that lies would cut into the player, so the block
  // must check (its CRC and its index) before it is believed.
  const int64_t payloadStart = size - trailer.Length;
  const int64_t webBytes = webserve::WebReaderSizeEndingAt(file, payloadStart);
  const int64_t playerSize = payloadStart - webBytes;
  if (webBytes > 0) {
    try {
      const webserve::TWebReader block(
          [&](int64_t at, void* buffer, size_t count) -> size_t {
            if (at < 0 || at >= webBytes) return 0;
            return file.ReadAt(playerSize + at, buffer, static_cast<size_t>(std::min<int64_t>(count, webBytes - at)));
          },
          webBytes);
    } catch (const std::exception& e) {
      throw EPackError(std::string("the book's web reader block is damaged (") + e.what() +
                       "), so where its player ends is not known: build from the player (foliant32.exe or "
                       "foliant64.exe) instead");
    }
  }
  // What is left must still hold the whole of a player whose headers
  // the book begins with.
  const auto readAt = [&](uint64_t at, void* buffer, size_t count) -> size_t {
    return file.ReadAt(static_cast<int64_t>(at), buffer, count);
  };
  bool wholeFileIsProgram = true;
  try {
    resources::TPeImage::ReadHeaders(readAt, static_cast<uint64_t>(size));
  } catch (const resources::EResourceError&) {
    wholeFileIsProgram = false;
  }
  if (wholeFileIsProgram) {
    try {
      resources::TPeImage::ReadHeaders(readAt, static_cast<uint64_t>(playerSize));
    } catch (const resources::EResourceError& e) {
      throw EPackError(std::string("the book's player part does not hold a whole program (") + e.what() +
                       "): its payload or web reader block says it is larger than it is");
    }
  }
  return playerSize;
}

TBuildSummary BuildBook(const TBuildOptions& given) {
  TBuildOptions options = given;
  if (!options.Icon) options.Icon = FolderIcon(options.SourceDir);  // as a dropped folder does
  const std::vector<TSourceFile> files = CollectSourceFiles(options.SourceDir, options.CodePage);

  if (SameFile(options.Output, options.Player))
    throw EPackError("the output " + Utf8FromPath(options.Output) + " is the player itself");
  for (const TSourceFile& file : files)
    if (SameFile(options.Output, file.Path))
      throw EPackError("the output " + Utf8FromPath(options.Output) + " is one of the book's files");

  CheckPlayer(options.Player);
  const auto player = OpenRegularFile(options.Player, "the player");
  if (player->Size() == 0) throw EPackError("the player " + Utf8FromPath(options.Player) + " is empty");
  const int64_t playerSize = PlayerImageSize(*player);
  std::vector<std::string> warnings;
  const std::optional<std::string> named = PlayerWithResources(options, *player, playerSize, warnings);
  const std::string playerImage = named.value_or(std::string());
  const int64_t playerBytes = named ? static_cast<int64_t>(playerImage.size()) : playerSize;

  std::vector<std::string> names;
  std::vector<int32_t> sizes(1);
  for (const TSourceFile& file : files) {
    names.push_back(file.NarrowName);
    if (file.Size > payload::kMaxFileSize) throw EPackError(file.Utf8Name + " is larger than 2 GiB");
    sizes.push_back(static_cast<int32_t>(file.Size));
  }
  const std::string directory = payload::BuildDirectoryText(names);
  sizes[0] = static_cast<int32_t>(std::min<size_t>(directory.size(), payload::kMaxFileSize));
  const int64_t payloadBytes = payload::PayloadLength(sizes, options.WithDigest);
  const auto webBytes = static_cast<int64_t>(options.WebReader.size());
  if (payloadBytes < 0 || playerBytes + webBytes + payloadBytes > payload::kMaxFileSize)
    throw EPackError("player and items together would pass 2 GiB, more than a book can hold");

  // Written under a fresh name beside the output and renamed at the end, so
  // that a failure leaves no half-written book behind and nothing that lies
  // at either name is written through.
  try {
    TReplacingFile output(options.Output);
    // The header's checksum covers the whole book, web reader and payload
    // and all, so it is summed as the book is written and set at the end: a
    // checksum that does not match the file makes the book look tampered
    // with. A player that is no Windows program has none to set.
    const std::optional<uint64_t> checksumAt = ChecksumOffset(*player, playerBytes, playerImage);
    TChecksummedOutput checksummed(output.Stream(), checksumAt.value_or(0));
    TStream& out = checksumAt ? static_cast<TStream&>(checksummed) : output.Stream();
    if (named)
      out.WriteBuffer(playerImage.data(), playerImage.size());
    else
      CopyBytes(*player, playerBytes, options.Player, [&](const void* d, size_t n) { out.WriteBuffer(d, n); });
    // Before the payload, which the player finds from the file's end: the
    // payload and its items are the same with or without it.
    out.WriteBuffer(options.WebReader.data(), options.WebReader.size());
    payload::TPayloadWriter writer(out, options.WithDigest);
    writer.AddItem(directory);
    int64_t total = 0, done = 0;
    for (const TSourceFile& file : files) total += file.Size;
    const auto tell = [&] {
      if (options.Progress && !options.Progress(done, total)) throw EBuildCancelled();
    };
    tell();
    for (const TSourceFile& file : files) {
      const auto in = OpenRegularFile(file.Path, "the book's file");
      if (in->Size() != file.Size) throw EPackError(file.Utf8Name + " changed while the book was being built");
      writer.BeginItem();
      CopyBytes(*in, file.Size, file.Path, [&](const void* d, size_t n) {
        writer.Write(d, n);
        done += static_cast<int64_t>(n);
        tell();
      });
      writer.EndItem();
    }
    writer.Finish();
    if (checksumAt) {
      uint8_t checksum[4];
      StoreLe32(checksum, checksummed.Checksum());
      output.Stream().Rewrite(static_cast<int64_t>(*checksumAt), checksum, sizeof checksum);
    }
    output.Commit(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

    TBuildSummary summary;
    summary.Items = static_cast<int32_t>(sizes.size()) - 1;  // item 0 is the directory
    summary.FileBytes = playerBytes + webBytes + payloadBytes;
    summary.WebReaderBytes = webBytes;
    summary.Warnings = std::move(warnings);
    if (options.WithDigest) summary.Digest = writer.Digest();
    return summary;
  } catch (const fs::filesystem_error& e) {
    throw EPackError(e.what());
  }
}

}  // namespace foliant::pack
