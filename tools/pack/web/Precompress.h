#pragma once
// Compressed copies of a file to lie beside it (name.gz, name.br) for hosts
// that serve them as they are to a browser that accepts them (nginx's
// gzip_static and brotli_static, object stores with Content-Encoding). The
// same bytes always give the same copies: no time and no name in the gzip
// header, fixed settings.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foliant::pack::web {

// Whether this build writes Brotli (the Windows tool has no Brotli library).
extern const bool kBrotliBuilt;

// Files this small are sent as they are: a copy would save less than a
// request's headers.
constexpr size_t kSmallestPrecompressed = 1024;

// gzip (RFC 1952) at zlib's level 9, the header's time 0, no name, OS
// "unknown".
std::string GzipBytes(std::string_view bytes);

// Brotli at quality 5 (the speed of gzip -9, a fifth smaller); empty when
// the build has no Brotli.
std::string BrotliBytes(std::string_view bytes);

struct TCompressedCopy {
  std::string Suffix;  // ".gz", ".br"
  std::string Bytes;
};

// The copies worth writing beside a file of these bytes: none for a file of
// kSmallestPrecompressed bytes or fewer; otherwise each copy at most 9/10 of
// the file (a picture or a movie compressed already gains nothing).
std::vector<TCompressedCopy> CompressedCopies(std::string_view bytes);

}  // namespace foliant::pack::web
