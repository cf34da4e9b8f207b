/*
 * Builds and parses the version resource as a tree of nested blocks. Writing fills TBlock values
 * from the inside out and turns them into bytes recursively, because a block's length includes its
 * children. Reading checks each block's length against its parent, keeps views into the input, and
 * copies the version numbers and strings out at the end. Sizes that do not fit and texts that are
 * not UTF-8 are refused with EResourceError.
 */
#include "tools/pack/resources/VersionInfo.h"

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/Utf16Text.h"

namespace foliant::pack::resources {

namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedSize = 52;  // VS_FIXEDFILEINFO
constexpr uint16_t kMaxLength = 0xFFFF;

// One block of the resource: wLength, wValueLength, wType, its key, its
// value and its children, each piece starting on a 4-byte boundary.
struct TBlock {
  std::u16string Key;
  std::string Value;
  uint16_t ValueLength = 0;  // bytes for binary values, characters for text
  uint16_t Type = 0;         // 1: text
  std::vector<TBlock> Children;
};

// Counts from the start of out. This also holds inside nested blocks, since each child is appended
// at a multiple of 4.
void Pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// The six header bytes are reserved first and filled in last, when the length is known. For the
// root they take 6 bytes, the key with its zero 32, and padding moves the value from 38 to 40.
std::string Write(const TBlock& block, const std::string& what) {
  std::string out(6, '\0');
  for (char16_t c : block.Key) AppendLe16(out, c);
  AppendLe16(out, 0);
  Pad(out);
  out += block.Value;
  for (const TBlock& child : block.Children) {
    // Padding goes before a child, so it counts in the parent's length and not in that of the
    // child before it. The last child gets none after it.
    Pad(out);
    out += Write(child, what);
  }
  if (out.size() > kMaxLength)
    throw EResourceError(what + " is too long for the version resource (" + std::to_string(out.size()) +
                         " bytes where at most 65535 fit)");
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  StoreLe16(bytes, static_cast<uint16_t>(out.size()));
  StoreLe16(bytes + 2, block.ValueLength);
  StoreLe16(bytes + 4, block.Type);
  return out;
}

std::u16string Utf16(const std::string& text, const std::string& what) {
  auto utf16 = Utf16FromUtf8(text);
  if (!utf16) throw EResourceError(what + " is no UTF-8 text");
  return *utf16;
}

TBlock Text(const std::string& name, const std::string& value) {
  TBlock block;
  block.Key = Utf16(name, "the version text name " + name);
  const std::u16string text = Utf16(value, "the version text " + name);
  for (char16_t c : text) AppendLe16(block.Value, c);
  // The closing zero is part of the value and of its length, so an empty text has length 1.
  AppendLe16(block.Value, 0);
  // Must come before the cast: 65535 characters and the zero make 65536, which would be stored as
  // 0.
  if (text.size() + 1 > kMaxLength)
    throw EResourceError("the version text " + name + " is too long for the version resource");
  block.ValueLength = static_cast<uint16_t>(text.size() + 1);
  block.Type = 1;
  Write(block, "the version text " + name);  // raises when it alone is too long
  return block;
}

uint32_t High(const TVersionNumber& v) { return uint32_t(v[0]) << 16 | v[1]; }
uint32_t Low(const TVersionNumber& v) { return uint32_t(v[2]) << 16 | v[3]; }

[[noreturn]] void Damaged() { throw EResourceError("the version resource is damaged"); }

struct TReadBlock {
  std::u16string Key;
  uint16_t Type = 0;
  // Points into the bytes given to Read, which must outlive the block.
  std::string_view Value;  // from the key's end (aligned) to the children
  std::vector<TReadBlock> Children;
};

// The block at the start of bytes; rest gets what follows it.
TReadBlock Read(std::string_view bytes, int depth, bool textValues) {
  // The root is depth 0, a string table 2 and its strings 3. The limit keeps nested input from
  // recursing without end.
  if (bytes.size() < 6 || depth > 4) Damaged();
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint16_t length = LoadLe16(p), valueLength = LoadLe16(p + 2);
  // A length below the header's six bytes would also keep the loop over the children from moving
  // on.
  if (length < 6 || length > bytes.size()) Damaged();
  TReadBlock block;
  block.Type = LoadLe16(p + 4);
  size_t at = 6;
  for (;; at += 2) {
    if (at + 2 > length) Damaged();
    const char16_t c = LoadLe16(p + at);
    if (c == 0) break;
    block.Key += c;
  }
  // Skips the key's zero and rounds up to 4: the root's zero at 36 gives 40.
  at = (at + 2 + 3) / 4 * 4;
  // Text values give their length in characters, others in bytes.
  size_t valueBytes = textValues && block.Type == 1 ? 2u * valueLength : valueLength;
  // A block that ends right after its key may stop short of the rounded position; without this the
  // subtraction below would wrap. A value length beyond the block is cut to what is there.
  if (at > length) at = length;
  valueBytes = std::min(valueBytes, length - at);
  block.Value = bytes.substr(at, valueBytes);
  at = (at + valueBytes + 3) / 4 * 4;
  while (at < length) {
    block.Children.push_back(Read(bytes.substr(at, length - at), depth + 1, textValues));
    // Read has just checked this child's length, so the step goes forward by at least six bytes.
    // It is rounded up because the padding is not in that length.
    at = (at + LoadLe16(p + at) + 3) / 4 * 4;
  }
  return block;
}

std::string TextOf(std::string_view value) {
  std::u16string text;
  // Stops at the first zero or at the end of the value; an odd last byte is left out.
  for (size_t i = 0; i + 1 < value.size(); i += 2) {
    const char16_t c = LoadLe16(reinterpret_cast<const uint8_t*>(value.data()) + i);
    if (c == 0) break;
    text += c;
  }
  return Utf8FromUtf16(text);
}

}  // namespace

TVersionNumber ParseVersionNumber(std::string_view text) {
  const std::string refused = "the version " + std::string(text) + " is not four numbers below 65536 (as 1.2.3.4)";
  TVersionNumber version{};
  size_t at = 0;
  for (size_t part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') throw EResourceError(refused);
      ++at;
    }
    uint32_t value = 0;
    const size_t start = at;
    // At most six digits are taken, so the value cannot overflow. Further digits are left over and
    // fail the test for the dot or for the end.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
      value = value * 10 + static_cast<uint32_t>(text[at++] - '0');
    if (at == start || value > 0xFFFF) throw EResourceError(refused);
    version[part] = static_cast<uint16_t>(value);
  }
  if (at != text.size()) throw EResourceError(refused);
  return version;
}

std::string VersionNumberText(const TVersionNumber& v) {
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

std::string WriteVersionResource(const TVersionInfo& info) {
  TBlock root;
  root.Key = u"VS_VERSION_INFO";
  // Thirteen 32-bit values make the 52 bytes of kFixedSize. ValueLength counts bytes here because
  // the root's type stays 0.
  for (uint32_t v : {kFixedSignature, 0x00010000u, High(info.FileVersion), Low(info.FileVersion),
                     High(info.ProductVersion), Low(info.ProductVersion),
                     0x3Fu,       // the flags that mean something
                     0u,          // none of them set
                     0x00040004u, // VOS_NT_WINDOWS32
                     1u,          // VFT_APP
                     0u, 0u, 0u})
    AppendLe32(root.Value, v);
  root.ValueLength = kFixedSize;

  TBlock table;
  table.Key = u"040904B0";
  table.Type = 1;
  for (const auto& [name, value] : info.Strings) table.Children.push_back(Text(name, value));
  TBlock strings;
  strings.Key = u"StringFileInfo";
  strings.Type = 1;
  strings.Children.push_back(std::move(table));

  TBlock translation;
  translation.Key = u"Translation";
  AppendLe16(translation.Value, 0x0409);
  // 1200 is 0x04B0, so this pair names the same language and code page as the table's key
  // 040904B0. Change both together.
  AppendLe16(translation.Value, 1200);
  translation.ValueLength = 4;
  TBlock variables;
  variables.Key = u"VarFileInfo";
  variables.Type = 1;
  variables.Children.push_back(std::move(translation));

  root.Children.push_back(std::move(strings));
  root.Children.push_back(std::move(variables));
  return Write(root, "the version texts together");
}

TVersionInfo ReadVersionResource(std::string_view resource) {
  const TReadBlock root = Read(resource, 0, true);
  // The size test keeps the fixed reads below, which go up to byte 24, inside the value.
  if (root.Key != u"VS_VERSION_INFO" || root.Value.size() < kFixedSize) Damaged();
  const auto* fixed = reinterpret_cast<const uint8_t*>(root.Value.data());
  if (LoadLe32(fixed) != kFixedSignature) Damaged();
  TVersionInfo info;
  const auto split = [](uint32_t high, uint32_t low) {
    return TVersionNumber{uint16_t(high >> 16), uint16_t(high), uint16_t(low >> 16), uint16_t(low)};
  };
  info.FileVersion = split(LoadLe32(fixed + 8), LoadLe32(fixed + 12));
  info.ProductVersion = split(LoadLe32(fixed + 16), LoadLe32(fixed + 20));
  // Other children, such as VarFileInfo, are passed over. Strings of several tables are added one
  // after another, so a name can occur more than once.
  for (const TReadBlock& child : root.Children) {
    if (child.Key != u"StringFileInfo") continue;
    for (const TReadBlock& table : child.Children)
      for (const TReadBlock& text : table.Children)
        info.Strings.emplace_back(Utf8FromUtf16(text.Key), TextOf(text.Value));
  }
  return info;
}

}  // namespace foliant::pack::resources
