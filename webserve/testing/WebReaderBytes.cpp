/*
 * Builds a web reader block in memory: gzip members back to back, an index with one record per
 * file in the order given, and a footer that locates and seals both. Offsets count from the
 * block's start.
 */
#include "webserve/testing/WebReaderBytes.h"

#include <zlib.h>

#include <stdexcept>

#include "base/ByteOrder.h"
#include "webserve/WebReader.h"

namespace foliant::webserve::testing {

std::string Gzip(const std::string& Raw) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // Room for the worst case lets a single deflate call with Z_FINISH take the whole input; any
  // other status than Z_STREAM_END is an error.
  std::string out(deflateBound(&z, Raw.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Raw.data()));
  z.avail_in = static_cast<uInt>(Raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

std::string WebReaderBytes(const std::vector<std::pair<std::string, std::string>>& Files) {
  std::string data, index;
  for (const auto& [name, raw] : Files) {
    const std::string packed = Gzip(raw);
    AppendLe16(index, static_cast<uint16_t>(name.size()));
    index += name;
    // Taken before packed is appended, so it is this file's offset.
    AppendLe32(index, static_cast<uint32_t>(data.size()));
    AppendLe32(index, static_cast<uint32_t>(packed.size()));
    AppendLe32(index, static_cast<uint32_t>(raw.size()));
    data += packed;
  }
  std::string block = data + index;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
  AppendLe32(block, static_cast<uint32_t>(data.size()));
  AppendLe32(block, static_cast<uint32_t>(Files.size()));
  // Eight footer bytes are already in, so they come off before the full footer is added: the
  // result is the whole block's size.
  AppendLe32(block, static_cast<uint32_t>(block.size() - 8 + kWebReaderFooterSize));
  AppendLe32(block, static_cast<uint32_t>(crc));
  block += kWebReaderMarker;
  return block;
}

}  // namespace foliant::webserve::testing
