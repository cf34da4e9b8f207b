#include <algorithm>
#include <functional>
#include <map>

#include "payload/BookFiles.h"
#include "payload/PayloadFormat.h"
#include "payload/PayloadWriter.h"
#include "payload/ReadOnlyFile.h"
#include "tools/pack/BookPacker.h"
#include "tools/pack/CodePage.h"
#include "tools/pack/FileStreams.h"
#include "tools/pack/Paths.h"

namespace foliant::pack {

namespace fs = std::filesystem;

namespace {

// Book names first, in the order the player asks for them at start-up.
int Rank(const std::string& name) {
  if (name == payload::kBookMovie) return 0;
  if (name == payload::kBookConfig) return 1;
  return 2;
}

std::unique_ptr<payload::TReadOnlyFile> OpenInput(const fs::path& path) {
  std::string reason;
  auto file = payload::TReadOnlyFile::OpenPath(path, &reason);
  if (!file) throw EPackError("cannot read " + Utf8FromPath(path) + ": " + reason);
  return file;
}

void CopyBytes(const payload::TReadOnlyFile& from, int64_t count, const fs::path& name,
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

}  // namespace

std::vector<TSourceFile> CollectSourceFiles(const fs::path& dir, unsigned codePage) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw EPackError(Utf8FromPath(dir) + " is not a folder");

  std::vector<TSourceFile> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
    if (ec) break;
    if (it->is_directory()) continue;
    TSourceFile file;
    file.Path = it->path();
    file.Utf8Name = GenericUtf8(fs::relative(file.Path, dir));
    if (!it->is_regular_file()) throw EPackError(file.Utf8Name + " is not a plain file");
    if (file.Utf8Name.find_first_of(std::string("=\r\n\0", 4)) != std::string::npos)
      throw EPackError("the name " + file.Utf8Name + " holds \"=\" or a line break, which the book's directory cannot carry");
    auto narrow = Utf8ToCodePage(file.Utf8Name, codePage);
    if (!narrow)
      throw EPackError("the name " + file.Utf8Name + " cannot be written in code page " + std::to_string(codePage));
    file.NarrowName = *narrow;
    file.Size = static_cast<int64_t>(it->file_size());
    files.push_back(std::move(file));
  }
  if (ec) throw EPackError("cannot read the folder " + Utf8FromPath(dir) + ": " + ec.message());

  std::sort(files.begin(), files.end(), [](const TSourceFile& a, const TSourceFile& b) {
    return std::make_pair(Rank(a.Utf8Name), a.Utf8Name) < std::make_pair(Rank(b.Utf8Name), b.Utf8Name);
  });

  // The player finds names without regard to letter case, so two names that
  // differ only in case would leave one of the files unreachable.
  std::map<std::string, const TSourceFile*> seen;
  for (const TSourceFile& file : files) {
    auto [at, fresh] = seen.emplace(LetterCaseKey(file.NarrowName, codePage).value_or(file.NarrowName), &file);
    if (!fresh)
      throw EPackError("the names " + at->second->Utf8Name + " and " + file.Utf8Name +
                       " differ only in letter case; the player could reach only one of them");
  }
  return files;
}

int64_t PlayerImageSize(const fs::path& player) {
  const auto file = OpenInput(player);
  const int64_t size = file->Size();
  if (size < payload::kTailSize) return size;
  uint8_t tail[payload::kTailSize];
  file->ReadAt(size - payload::kTailSize, tail, sizeof tail);
  const auto trailer = payload::TTrailer::Parse(tail);
  if (trailer.HasMarker() && trailer.length >= payload::kTailSize && trailer.length <= size)
    return size - trailer.length;  // a book: rebuild from its player
  return size;
}

TBuildSummary BuildBook(const TBuildOptions& options) {
  const std::vector<TSourceFile> files = CollectSourceFiles(options.SourceDir, options.CodePage);

  if (SameFile(options.Output, options.Player))
    throw EPackError("the output " + Utf8FromPath(options.Output) + " is the player itself");
  for (const TSourceFile& file : files)
    if (SameFile(options.Output, file.Path))
      throw EPackError("the output " + Utf8FromPath(options.Output) + " is one of the book's files");

  const auto player = OpenInput(options.Player);
  const int64_t playerBytes = PlayerImageSize(options.Player);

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
  if (payloadBytes < 0 || playerBytes + payloadBytes > payload::kMaxFileSize)
    throw EPackError("player and items together would pass 2 GiB, more than a book can hold");

  // Written under a fresh name beside the output and renamed at the end, so
  // that a failure leaves no half-written book behind and nothing that lies
  // at either name is written through.
  try {
    TReplacingFile output(options.Output);
    TFileWriteStream& out = output.Stream();
    CopyBytes(*player, playerBytes, options.Player, [&](const void* d, size_t n) { out.WriteBuffer(d, n); });
    payload::TPayloadWriter writer(out, options.WithDigest);
    writer.AddItem(directory);
    for (const TSourceFile& file : files) {
      const auto in = OpenInput(file.Path);
      if (in->Size() != file.Size) throw EPackError(file.Utf8Name + " changed while the book was being built");
      writer.BeginItem();
      CopyBytes(*in, file.Size, file.Path, [&](const void* d, size_t n) { writer.Write(d, n); });
      writer.EndItem();
    }
    writer.Finish();
    output.Commit(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

    TBuildSummary summary;
    summary.Items = static_cast<int32_t>(sizes.size());
    summary.FileBytes = playerBytes + payloadBytes;
    if (options.WithDigest) summary.Digest = writer.Digest();
    return summary;
  } catch (const fs::filesystem_error& e) {
    throw EPackError(e.what());
  }
}

}  // namespace foliant::pack
