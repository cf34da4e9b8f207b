/*
 * Decodes a movie in one forward pass over a byte span. The 8-byte header is checked first, then
 * the body is obtained, either inflated into a local buffer or viewed in place. A cursor reads the
 * stage rectangle, rate, frame count and tags from that body. Helpers return false on bad input,
 * and ReadMovie turns that into a result with an error text. The movie is built in a local and
 * moved into the result at the very end, so a failure leaves no half-filled movie behind.
 */
#include "standin/swf/SwfReader.h"

#include <zlib.h>

#include <cstring>

#include "base/ByteOrder.h"

namespace standin::swf {
namespace {

constexpr size_t kHeaderBytes = 8;  // signature, version, file length

enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kSetBackgroundColor = 9,
  kDoAction = 12,
};

constexpr uint8_t kActionGetUrl = 0x83;

using foliant::LoadLe16;
using foliant::LoadLe32;

// Bounds-checked cursor over the bytes behind the 8-byte header.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> data) : Data(data) {}
  // Cannot wrap below zero: only Take moves Pos, and only after checking that the bytes are there.
  size_t Left() const { return Data.size() - Pos; }
  // Compares n with what is left instead of adding it to Pos, so a huge length from the file
  // cannot overflow the check. On failure neither the position nor out changes.
  bool Take(size_t n, std::span<const uint8_t>& out) {
    if (Left() < n) return false;
    out = Data.subspan(Pos, n);
    Pos += n;
    return true;
  }
  bool U8(uint8_t& v) {
    std::span<const uint8_t> s;
    if (!Take(1, s)) return false;
    v = s[0];
    return true;
  }
  bool U16(uint16_t& v) {
    std::span<const uint8_t> s;
    if (!Take(2, s)) return false;
    v = LoadLe16(s.data());
    return true;
  }
  bool U32(uint32_t& v) {
    std::span<const uint8_t> s;
    if (!Take(4, s)) return false;
    v = LoadLe32(s.data());
    return true;
  }

 private:
  std::span<const uint8_t> Data;
  size_t Pos = 0;
};

// RECT: 5 bits of field width, then four signed fields of that width.
bool ReadRect(Cursor& in, int32_t (&fields)[4]) {
  uint8_t first;
  if (!in.U8(first)) return false;
  const unsigned nbits = first >> 3;
  const size_t totalBits = 5 + 4 * size_t(nbits);
  // Rounds up to whole bytes, so the next read starts on a byte boundary. Width 15 gives 65 bits,
  // or 9 bytes, 8 of them after the first; width 0 needs no more bytes and makes the four fields
  // zero.
  const size_t moreBytes = (totalBits + 7) / 8 - 1;
  std::span<const uint8_t> rest;
  if (!in.Take(moreBytes, rest)) return false;
  auto bit = [&](size_t i) -> unsigned {
    const uint8_t byte = i < 8 ? first : rest[i / 8 - 1];
    return (byte >> (7 - i % 8)) & 1;
  };
  size_t at = 5;
  for (int32_t& field : fields) {
    uint32_t raw = 0;
    for (unsigned b = 0; b < nbits; ++b) raw = raw << 1 | bit(at++);
    // Extends the sign bit upwards: at width 5, raw 11110 (30) becomes -2. Width 0 must be kept
    // out, because shifting by nbits - 1 would then be undefined.
    if (nbits > 0 && nbits < 32 && (raw >> (nbits - 1)) & 1) raw |= ~0u << nbits;  // sign
    field = int32_t(raw);
  }
  return true;
}

// A zero-terminated string that must end inside `s`, starting at `at`.
bool ReadCString(std::span<const uint8_t> s, size_t& at, std::string& out) {
  const uint8_t* begin = s.data() + at;
  const void* zero = std::memchr(begin, 0, s.size() - at);
  if (!zero) return false;
  const size_t n = static_cast<const uint8_t*>(zero) - begin;
  out.assign(reinterpret_cast<const char*>(begin), n);
  // Steps over the terminator too, so a second call with the same position reads the next string.
  at += n + 1;
  return true;
}

// Walks one action list up to its zero action code; bytes after that are ignored. URLs are
// appended to what is already there, and those found before an error stay in urls, so the caller
// has to discard them on false.
bool ReadActions(std::span<const uint8_t> body, std::vector<GetUrl>& urls, std::string& error) {
  Cursor in(body);
  for (;;) {
    uint8_t code;
    if (!in.U8(code)) {
      error = "action list without its end";
      return false;
    }
    if (code == 0) return true;
    if (code < 0x80) continue;  // actions below 0x80 carry no payload
    uint16_t length;
    std::span<const uint8_t> payload;
    if (!in.U16(length) || !in.Take(length, payload)) {
      error = "truncated action";
      return false;
    }
    // Tested after the payload has been taken, so the cursor already stands on the next action.
    if (code != kActionGetUrl) continue;
    GetUrl action;
    size_t at = 0;
    if (!ReadCString(payload, at, action.Url) || !ReadCString(payload, at, action.Target)) {
      error = "getURL action with unterminated strings";
      return false;
    }
    urls.push_back(std::move(action));
  }
}

// The caller sizes out to the exact length it expects, and success means that it was filled to the
// last byte.
bool Inflate(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& error) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "compressed movie: zlib failed to start";
    return false;
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  // Releases zlib's state before the outcome is judged, so the returns below need no cleanup of
  // their own.
  inflateEnd(&z);
  // A stream that stops early is a truncated movie; one that has more to
  // give than the header declares is only read as far as declared.
  if (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && z.avail_out == 0) || rc == Z_OK) {
    if (produced < out.size()) {
      error = "truncated movie: compressed data ends before the declared length";
      return false;
    }
    return true;
  }
  // Output space is still free here, so zlib stopped for want of input.
  if (rc == Z_BUF_ERROR) {
    error = "truncated movie: compressed data ends before the declared length";
    return false;
  }
  error = "corrupt compressed data";
  return false;
}

}  // namespace

ReadResult ReadMovie(std::span<const uint8_t> bytes) {
  ReadResult result;
  auto fail = [&](std::string text) {
    result.Error = std::move(text);
    return result;
  };

  if (bytes.size() < kHeaderBytes) return fail("truncated header");
  const bool compressed = bytes[0] == 'C';
  if (!((bytes[0] == 'F' || compressed) && bytes[1] == 'W' && bytes[2] == 'S'))
    return fail("not a movie: bad signature");
  Movie movie;
  movie.Version = bytes[3];
  movie.Compressed = compressed;
  const uint32_t declared = LoadLe32(bytes.data() + 4);
  // Keeps declared - kHeaderBytes from wrapping round. The declared length counts the header and,
  // for compressed movies, the inflated size.
  if (declared < kHeaderBytes) return fail("bad header: declared length below 8 bytes");
  if (declared > kMaxMovieBytes) return fail("movie too large");

  // Declared outside the branch because body is only a view and the cursor reads through it until
  // the end.
  std::vector<uint8_t> inflated;
  std::span<const uint8_t> body;
  if (compressed) {
    inflated.resize(declared - kHeaderBytes);
    if (!Inflate(bytes.subspan(kHeaderBytes), inflated, result.Error)) return result;
    body = inflated;
  } else {
    if (bytes.size() < declared) return fail("truncated movie: shorter than its declared length");
    body = bytes.subspan(kHeaderBytes, declared - kHeaderBytes);
  }

  Cursor in(body);
  int32_t stage[4];
  uint16_t rate, frames;
  if (!ReadRect(in, stage) || !in.U16(rate) || !in.U16(frames)) return fail("truncated header");
  movie.StageLeft = stage[0] / 20;
  movie.StageTop = stage[2] / 20;
  // The fields come as left, right, top, bottom. The subtraction is done in 64 bits because two
  // extreme 32-bit edges could overflow; 4000 - 0 twips gives 200 pixels, and anything under 20
  // twips gives 0 and is refused.
  movie.StageWidth = int32_t((int64_t(stage[1]) - stage[0]) / 20);
  movie.StageHeight = int32_t((int64_t(stage[3]) - stage[2]) / 20);
  if (movie.StageWidth <= 0 || movie.StageHeight <= 0) return fail("bad header: empty stage");
  // The rate is 8.8 fixed point: 0x0C00 is 3072, which gives 12 frames a second.
  movie.FrameRate = rate / 256.0;
  movie.FrameCount = frames;

  // Tags of frame 1, up to its ShowFrame (or the End tag, or the last byte).
  while (in.Left() > 0) {
    uint16_t codeAndLength;
    if (!in.U16(codeAndLength)) return fail("truncated tag header");
    // The upper ten bits are the code, the lower six the length: 0x0243 is tag 9 with 3 bytes. A
    // length of 0x3F means that the real one follows in 32 bits.
    const uint16_t code = codeAndLength >> 6;
    uint32_t length = codeAndLength & 0x3F;
    if (length == 0x3F && !in.U32(length)) return fail("truncated tag header");
    std::span<const uint8_t> tag;
    if (!in.Take(length, tag)) return fail("truncated tag");
    if (code == kEnd || code == kShowFrame) break;
    if (code == kSetBackgroundColor) {
      if (tag.size() < 3) return fail("background colour tag too short");
      movie.Background = Rgb{tag[0], tag[1], tag[2]};
    } else if (code == kDoAction) {
      std::string error;
      // Several action tags in frame 1 add to the same list, in file order.
      if (!ReadActions(tag, movie.FrameOneUrls, error)) return fail(std::move(error));
    }
  }
  result.Movie = std::move(movie);
  return result;
}

}  // namespace standin::swf
