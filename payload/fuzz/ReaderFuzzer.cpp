// Feeds arbitrary files to the payload reader and the named lookup. Half of
// the inputs are taken as raw file bytes; the other half become a well-formed
// book whose tail is then damaged by the input, so that the fuzzer spends its
// time behind the check value as well as in front of it.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "payload/ExeExtReader.h"
#include "payload/ExeItems.h"
#include "payload/testing/BookBuilder.h"

namespace {

std::string BookFromInput(const uint8_t* data, size_t size) {
  // Layout of the input: one byte of flags, then the items separated by
  // 0xFF, then after a 0xFE the bytes that are XORed into the book's tail.
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string damage;
  if (size_t at = rest.find('\xFE'); at != std::string::npos) {
    damage = rest.substr(at + 1);
    rest.resize(at);
  }
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t at; (at = rest.find('\xFF', start)) != std::string::npos; start = at + 1)
    items.push_back(rest.substr(start, at - start));
  items.push_back(rest.substr(start));
  std::string book = foliant::payload::testing::BookBytes(items, (data[0] & 2) != 0);
  for (size_t i = 0; i < damage.size() && i < book.size(); ++i) book[book.size() - 1 - i] ^= damage[i];
  return book;
}

const std::string& ScratchFile() {
  static const std::string path = "/dev/shm/foliant-reader-fuzz-" + std::to_string(getpid()) + ".exe";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes =
      (data[0] & 1) ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : BookFromInput(data, size);
  foliant::testing::WriteWholeFile(ScratchFile(), bytes);

  try {
    foliant::payload::TExeExtReader reader(ScratchFile());
    for (int32_t i = -1; i <= reader.Count(); ++i) {
      try {
        foliant::TMemoryStream out;
        reader.ReadItem(i, out);
        if (out.Size() != reader.Sizes().at(static_cast<size_t>(i))) __builtin_trap();
      } catch (const foliant::Exception&) {
      }
    }
  } catch (const foliant::Exception&) {
  }

  for (const char* name : {"book.swf", "ExeConfig.xml", "", "a"}) {
    auto stream = foliant::payload::GetExeItemStream(name, ScratchFile());
    if (stream && stream->Position() != stream->Size()) __builtin_trap();
  }
  return 0;
}
