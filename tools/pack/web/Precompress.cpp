/*
 * Builds compressed copies of a byte string in memory and decides which of them are worth keeping.
 * CompressedCopies rules a file out by its size first, then tries gzip, and goes on to Brotli only
 * when the gzip copy passed, so its result is empty, ".gz" alone, or ".gz" followed by ".br". Both
 * compressors throw std::runtime_error when their library fails, and no state is kept from one
 * call to the next.
 */
#include "tools/pack/web/Precompress.h"

#include <zlib.h>

#include <stdexcept>

#ifdef FOLIANT_HAVE_BROTLI
#include <brotli/encode.h>
#endif

namespace foliant::pack::web {

#ifdef FOLIANT_HAVE_BROTLI
// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be visible in this file alone.
const bool kBrotliBuilt = true;
#else
const bool kBrotliBuilt = false;
#endif

namespace {

// Low byte first, as gzip's trailer needs: 0x01020304 goes out as 04 03 02 01.
void AppendLe32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

std::string GzipBytes(std::string_view bytes) {
  // The header: deflate, no flags, time 0, "best compression", OS unknown.
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
  z_stream z{};
  // Window bits of -15 make zlib write a raw deflate stream, since the gzip header and trailer are
  // put around it by hand.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib did not start");
  const size_t start = out.size();
  // Room for the worst case, so that one deflate call with Z_FINISH can end the stream without a
  // loop.
  out.resize(start + deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  z.avail_out = static_cast<uInt>(out.size() - start);
  const int result = deflate(&z, Z_FINISH);
  const size_t written = z.total_out;
  deflateEnd(&z);
  // Checked only after deflateEnd, so that the throw leaves no zlib state allocated.
  if (result != Z_STREAM_END) throw std::runtime_error("zlib did not compress a file");
  out.resize(start + written);
  // The trailer describes the uncompressed input: its CRC-32, then its length.
  AppendLe32(out, static_cast<uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()))));
  AppendLe32(out, static_cast<uint32_t>(bytes.size()));
  return out;
}

std::string BrotliBytes(std::string_view bytes) {
#ifdef FOLIANT_HAVE_BROTLI
  // size goes in as the room in out and comes back as the length written, to which out is then
  // cut.
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("Brotli did not compress a file");
  out.resize(size);
  return out;
#else
  (void)bytes;
  return {};
#endif
}

std::vector<TCompressedCopy> CompressedCopies(std::string_view bytes) {
  std::vector<TCompressedCopy> copies;
  // The upper bound keeps the length within the 32-bit counts GzipBytes gives zlib and writes in
  // the trailer.
  if (bytes.size() <= kSmallestPrecompressed || bytes.size() > UINT32_MAX) return copies;
  // At most nine tenths, in whole numbers: for 2000 bytes a copy of 1800 passes (18000 <= 18000)
  // and one of 1801 does not. The test for empty turns away what BrotliBytes returns in a build
  // without the library.
  const auto worth = [&](const std::string& copy) { return !copy.empty() && copy.size() * 10 <= bytes.size() * 9; };
  std::string gz = GzipBytes(bytes);
  if (!worth(gz)) return copies;  // what gzip cannot shrink Brotli hardly does
  copies.push_back({".gz", std::move(gz)});
  if (kBrotliBuilt) {
    std::string br = BrotliBytes(bytes);
    if (worth(br)) copies.push_back({".br", std::move(br)});
  }
  return copies;
}

}  // namespace foliant::pack::web
