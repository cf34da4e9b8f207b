#include "tools/pack/check/SwfStrings.h"

#include <zlib.h>

#include <algorithm>

namespace foliant::pack::check {

namespace {

constexpr uint16_t kTagEnd = 0, kTagDoAction = 12, kTagDefineSprite = 39, kTagDoInitAction = 59,
                   kTagDoAbcOld = 72, kTagDoAbc = 82;
constexpr uint8_t kActionGetUrl = 0x83, kActionConstantPool = 0x88, kActionPush = 0x96;

// Reads forward through bytes; any read past the end sets Failed and
// gives zeros, so a caller checks Failed once after a step.
class TCursor {
 public:
  explicit TCursor(std::string_view bytes) : FBytes(bytes) {}

  size_t Left() const { return FBytes.size() - FAt; }
  size_t At() const { return FAt; }
  bool Failed() const { return FFailed; }
  void Fail() { FFailed = true; FAt = FBytes.size(); }

  uint8_t U8() {
    if (Left() < 1) return Fail(), 0;
    return static_cast<uint8_t>(FBytes[FAt++]);
  }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | U8() << 8);
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  // ABC's variable-length integer: up to five bytes of seven bits.
  uint32_t U30() {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t byte = U8();
      value |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) break;
    }
    return value;
  }
  void Skip(size_t count) {
    if (Left() < count) return Fail();
    FAt += count;
  }
  std::string_view Take(size_t count) {
    if (Left() < count) return Fail(), std::string_view();
    const std::string_view part = FBytes.substr(FAt, count);
    FAt += count;
    return part;
  }
  // A string ended by a zero byte; failed when none ends it.
  std::string_view ZeroEnded() {
    const size_t end = FBytes.find('\0', FAt);
    if (end == std::string_view::npos) return Fail(), std::string_view();
    const std::string_view text = FBytes.substr(FAt, end - FAt);
    FAt = end + 1;
    return text;
  }

 private:
  std::string_view FBytes;
  size_t FAt = 0;
  bool FFailed = false;
};

void Keep(std::vector<std::string>& strings, std::string_view text) {
  if (!text.empty()) strings.emplace_back(text);
}

// One Push record's values: only strings are kept; the other types are
// skipped by their sizes.
void ReadPush(std::string_view body, std::vector<std::string>& strings) {
  TCursor in(body);
  while (in.Left() > 0 && !in.Failed()) {
    switch (in.U8()) {
      case 0: Keep(strings, in.ZeroEnded()); break;  // string
      case 1: in.Skip(4); break;                     // float
      case 2: case 3: break;                         // null, undefined
      case 4: case 5: case 8: in.Skip(1); break;     // register, boolean, constant8
      case 6: in.Skip(8); break;                     // double
      case 7: in.Skip(4); break;                     // integer
      case 9: in.Skip(2); break;                     // constant16
      default: return;                               // no type the format knows: the rest is no value
    }
  }
}

// An action list, read record by record. A function's body follows its
// DefineFunction record in the same list, so one pass reads it as well.
// Returns false when a record runs past the end.
bool ReadActions(std::string_view actions, std::vector<std::string>& strings) {
  TCursor in(actions);
  while (in.Left() > 0) {
    const uint8_t code = in.U8();
    if (code == 0) return true;
    if (code < 0x80) continue;
    const uint16_t length = in.U16();
    const std::string_view body = in.Take(length);
    if (in.Failed()) return false;
    if (code == kActionConstantPool) {
      TCursor pool(body);
      const uint16_t count = pool.U16();
      for (uint16_t i = 0; i < count && !pool.Failed(); ++i) Keep(strings, pool.ZeroEnded());
    } else if (code == kActionPush) {
      ReadPush(body, strings);
    } else if (code == kActionGetUrl) {
      TCursor url(body);
      Keep(strings, url.ZeroEnded());
    }
  }
  return true;  // a list may end without its end record
}

// The string pool of an ABC block; the integer, unsigned and double pools
// before it are skipped.
bool ReadAbc(std::string_view abc, std::vector<std::string>& strings) {
  TCursor in(abc);
  in.Skip(4);  // minor and major version
  const uint32_t ints = in.U30();
  for (uint32_t i = 1; i < ints && !in.Failed(); ++i) in.U30();
  const uint32_t uints = in.U30();
  for (uint32_t i = 1; i < uints && !in.Failed(); ++i) in.U30();
  const uint32_t doubles = in.U30();
  // Each double is eight bytes: a count larger than what is left fails here
  // rather than after a long loop.
  if (doubles > 1) in.Skip(std::min<size_t>(size_t(doubles - 1), in.Left() / 8 + 1) * 8);
  const uint32_t count = in.U30();
  for (uint32_t i = 1; i < count && !in.Failed(); ++i) Keep(strings, in.Take(in.U30()));
  return !in.Failed();
}

// One tag's strings. Returns false when its content is cut short.
bool ReadTag(uint16_t code, std::string_view body, std::vector<std::string>& strings) {
  TCursor in(body);
  switch (code) {
    case kTagDoAction: return ReadActions(body, strings);
    case kTagDoInitAction: in.Skip(2); return !in.Failed() && ReadActions(body.substr(2), strings);
    case kTagDoAbc:
      in.Skip(4);  // flags
      in.ZeroEnded();
      return !in.Failed() && ReadAbc(body.substr(in.At()), strings);
    case kTagDoAbcOld: return ReadAbc(body, strings);
    default: return true;
  }
}

// A list of tags up to its End tag. A sprite's own tags are read as one
// more list (sprites within sprites are not looked into: the format has
// none, and no input may make the reader descend).
std::optional<std::string> ReadTags(std::string_view tags, bool inSprite, std::vector<std::string>& strings) {
  TCursor in(tags);
  while (in.Left() > 0) {
    const size_t tagAt = in.At();
    const uint16_t header = in.U16();
    const uint16_t code = header >> 6;
    uint32_t length = header & 0x3F;
    if (length == 0x3F) length = in.U32();
    const std::string_view body = in.Take(length);
    if (in.Failed()) return "a tag at byte " + std::to_string(tagAt) + " runs past the end of the movie";
    if (code == kTagEnd) return std::nullopt;
    if (code == kTagDefineSprite && !inSprite) {
      if (body.size() < 4) return "a sprite at byte " + std::to_string(tagAt) + " is cut short";
      if (auto fault = ReadTags(body.substr(4), true, strings)) return fault;
    } else if (!ReadTag(code, body, strings)) {
      return "the actions of a tag at byte " + std::to_string(tagAt) + " are cut short";
    }
  }
  return std::nullopt;  // a movie may end without its End tag
}

// The bytes after the eight-byte header of a compressed movie, inflated up
// to the size the header declares. The output grows as zlib gives it, so a
// forged size costs nothing: memory and time follow the bytes the file
// really holds (zlib makes at most about a thousand bytes of one).
std::optional<std::string> Inflate(std::string_view packed, uint32_t size, std::string& out) {
  constexpr size_t kStep = 1 << 16;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "zlib did not start";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(std::min<size_t>(packed.size(), UINT32_MAX));
  int result = Z_OK;
  while (result == Z_OK && out.size() < size) {
    const size_t before = out.size();
    const size_t step = std::min<size_t>(kStep, size - before);
    out.resize(before + step);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    z.avail_out = static_cast<uInt>(step);
    result = inflate(&z, Z_NO_FLUSH);
    out.resize(before + step - z.avail_out);
    if (result == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream ends early: keep what it gave
  }
  inflateEnd(&z);
  // A stream that ends early or runs on past the declared size still gives
  // what it holds; only data zlib cannot read at all is no movie.
  if (result == Z_DATA_ERROR || result == Z_STREAM_ERROR || result == Z_MEM_ERROR || result == Z_NEED_DICT)
    return "its compressed content is damaged";
  return std::nullopt;
}

}  // namespace

bool LooksLikeMovie(std::string_view bytes) {
  if (bytes.size() < 8) return false;
  const std::string_view signature = bytes.substr(0, 3);
  return signature == "FWS" || signature == "CWS" || signature == "ZWS";
}

TMovieStrings ReadMovieStrings(std::string_view bytes) {
  TMovieStrings movie;
  if (!LooksLikeMovie(bytes)) {
    movie.Unreadable = "it does not begin as a movie does (FWS, CWS or ZWS)";
    return movie;
  }
  movie.Version = static_cast<uint8_t>(bytes[3]);
  TCursor header(bytes.substr(4, 4));
  const uint32_t declared = header.U32();
  std::string inflated;
  std::string_view body = bytes.substr(8);
  if (bytes[0] == 'Z') {
    movie.Unreadable = "it is compressed with LZMA, which this tool cannot read";
    return movie;
  }
  if (bytes[0] == 'C') {
    if (declared < 8) {
      movie.Unreadable = "its header declares " + std::to_string(declared) + " bytes, fewer than the header's own";
      return movie;
    }
    if (declared - 8 > kMostInflatedMovieBytes) {
      movie.Unreadable = "it declares " + std::to_string(declared) + " bytes, more than this tool inflates";
      return movie;
    }
    if (auto fault = Inflate(body, declared - 8, inflated)) {
      movie.Unreadable = *fault;
      return movie;
    }
    body = inflated;
  }
  // The stage rectangle: five bits give the width of its four fields.
  TCursor in(body);
  const uint8_t first = in.U8();
  const size_t rectBytes = (5 + 4 * size_t(first >> 3) + 7) / 8;
  in.Skip(rectBytes - 1 + 4);  // the rest of the rectangle, frame rate and count
  if (in.Failed()) {
    movie.Unreadable = "its header is cut short";
    return movie;
  }
  movie.Unreadable = ReadTags(body.substr(in.At()), false, movie.Strings);
  return movie;
}

}  // namespace foliant::pack::check
