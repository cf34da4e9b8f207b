/*
 * Turns a resource section's bytes into nested maps and back. Reading walks from the root at
 * offset 0 through three nested callbacks, and one reader object carries the visited directories
 * and byte totals across the whole walk. Writing goes the other way in passes: it numbers the
 * directories level by level, fixes their offsets, appends names and data, and only then fills in
 * the fields that point to them. Both directions report refusals as EResourceError.
 */
#include "tools/pack/resources/ResourceTree.h"

#include <set>
#include <vector>

#include "base/ByteOrder.h"
#include "tools/pack/resources/ResourceError.h"

namespace foliant::pack::resources {

namespace {

// In an entry's first field this bit marks the offset of a name, in its second the offset of a
// subdirectory. The other 31 bits count from the section's start.
constexpr uint32_t kHighBit = 0x80000000;

[[noreturn]] void Damaged(const std::string& what) {
  throw EResourceError("the player's resource section is damaged: " + what);
}

// Reads each directory once and holds no more than the section's bytes can
// stand for: a tree whose levels all lead to one shared directory, or whose
// overlapping directories name the same entries again and again, would
// otherwise grow with the cube of its entries.
class TTreeReader {
 public:
  TTreeReader(std::string_view section, uint32_t rva) : FSection(section), FRva(rva), FBudget(section.size()) {}

  // Every read goes through this bounds check. It subtracts instead of adding offset and count,
  // because that sum could wrap around and pass.
  const uint8_t* At(uint32_t offset, uint32_t count) const {
    if (offset > FSection.size() || FSection.size() - offset < count) Damaged("an offset outside the section");
    return reinterpret_cast<const uint8_t*>(FSection.data()) + offset;
  }

  TResourceKey Key(uint32_t field) {
    if (!(field & kHighBit)) {
      if (field > 0xFFFF) Damaged("an id above 65535");
      return TResourceKey::FromId(static_cast<uint16_t>(field));
    }
    const uint32_t at = field & ~kHighBit;
    const uint16_t length = LoadLe16(At(at, 2));
    const uint8_t* chars = At(at + 2, 2u * length);
    // Counted before the text is built, and again for each entry that refers to the same text.
    Spend(FNameBytes, 2u * length, "names that take more room than the section has");
    std::u16string name;
    for (uint16_t i = 0; i < length; ++i) name += static_cast<char16_t>(LoadLe16(chars + 2 * i));
    return TResourceKey::FromName(std::move(name));
  }

  // Calls entry(key, field) for each entry of the directory at offset.
  template <class F>
  void Entries(uint32_t offset, F&& entry) {
    // The offset is recorded before any entry is followed, so a child that points back here is
    // already refused.
    if (!FDirectories.insert(offset).second) Damaged("a directory reached twice (shared or looping)");
    const uint8_t* head = At(offset, 16);
    // Added in 32 bits: two counts of 65535 make 131070, which would not fit in 16, and 8 times
    // that still fits below.
    const uint32_t count = uint32_t(LoadLe16(head + 12)) + LoadLe16(head + 14);
    const uint8_t* entries = At(offset + 16, 8 * count);
    Spend(FEntryBytes, 8u * count, "more entries than the section has room for");
    for (uint32_t i = 0; i < count; ++i) entry(Key(LoadLe32(entries + 8 * i)), LoadLe32(entries + 8 * i + 4));
  }

  uint32_t Subdirectory(uint32_t field) const {
    if (!(field & kHighBit)) Damaged("data where a directory belongs");
    return field & ~kHighBit;
  }

  // The field is the offset of a 16-byte entry: address, size, code page and a last field that is
  // not read. With the section at 0x5000, address 0x5060 means offset 0x60.
  TResourceData Data(uint32_t field) {
    if (field & kHighBit) Damaged("a directory deeper than type, name and language");
    const uint8_t* entry = At(field, 16);
    const uint32_t rva = LoadLe32(entry), size = LoadLe32(entry + 4);
    // Without this test the subtraction below would wrap for an address before the section.
    if (rva < FRva) Damaged("data outside the section");
    const uint8_t* bytes = At(rva - FRva, size);
    // The 16 bytes of the entry count too, so entries with empty data also use up the budget. This
    // comes before the copy is made.
    Spend(FDataBytes, uint64_t(size) + 16, "data that takes more room than the section has");
    return {std::string(reinterpret_cast<const char*>(bytes), size), LoadLe32(entry + 8)};
  }

 private:
  // Each kind of thing read counts against the section's size: in any tree
  // laid out without sharing, each takes room of its own there.
  void Spend(uint64_t& spent, uint64_t bytes, const char* what) {
    spent += bytes;
    if (spent > FBudget) Damaged(what);
  }

  // Only a view: the section's bytes must outlive the reader. Keys and data are copied out of it.
  std::string_view FSection;
  uint32_t FRva;
  uint64_t FBudget;
  uint64_t FEntryBytes = 0, FNameBytes = 0, FDataBytes = 0;
  std::set<uint32_t> FDirectories;
};

// The outer remainder adds nothing when the size is already a multiple: 13 bytes aligned to 8 get
// 3 more, 16 get none.
void Align(std::string& out, size_t to) { out.append((to - out.size() % to) % to, '\0'); }

}  // namespace

bool TResourceKey::operator<(const TResourceKey& other) const {
  if (Named != other.Named) return Named;
  return Named ? Name < other.Name : Id < other.Id;
}

TResourceTree ReadResourceTree(std::string_view section, uint32_t sectionRva) {
  TTreeReader reader(section, sectionRva);
  TResourceTree tree;
  // Each level is read only from the level above, and each directory once,
  // so a directory that names itself or another already read is refused.
  reader.Entries(0, [&](const TResourceKey& type, uint32_t typeField) {
    // The map entry is made before the level below is read, so an empty directory still shows up
    // as a key. A type or name listed twice merges its children, while a repeated language keeps
    // the last data.
    TNames& names = tree[type];
    reader.Entries(reader.Subdirectory(typeField), [&](const TResourceKey& name, uint32_t nameField) {
      TLanguages& languages = names[name];
      reader.Entries(reader.Subdirectory(nameField), [&](const TResourceKey& language, uint32_t dataField) {
        languages[language] = reader.Data(dataField);
      });
    });
  });
  return tree;
}

std::string WriteResourceTree(const TResourceTree& tree, uint32_t sectionRva) {
  // Laid out as: every directory (root, types, names), the data entries,
  // the names' texts, then the data, each piece aligned.
  struct TDirectory {
    // The pointers lead into the caller's tree, which must not change until the bytes are
    // finished.
    std::vector<std::pair<const TResourceKey*, size_t>> Entries;  // key, index of child (directory or data)
  };
  std::vector<TDirectory> directories(1);
  std::vector<const TResourceData*> data;
  for (const auto& [type, names] : tree) {
    // The size before the append is the index the child is about to get. Two types holding one and
    // two names take 1 and 2, their names 3, 4 and 5.
    directories[0].Entries.emplace_back(&type, directories.size());
    directories.emplace_back();
  }
  // This loop and the next walk the maps in the same order as the numbering above, so a running
  // index finds each directory again.
  size_t typeAt = 1;
  for (const auto& [type, names] : tree) {
    for (const auto& [name, languages] : names) {
      directories[typeAt].Entries.emplace_back(&name, directories.size());
      directories.emplace_back();
    }
    ++typeAt;
  }
  size_t nameAt = 1 + tree.size();
  for (const auto& [type, names] : tree) {
    for (const auto& [name, languages] : names) {
      for (const auto& [language, item] : languages) {
        directories[nameAt].Entries.emplace_back(&language, data.size());
        data.push_back(&item);
      }
      ++nameAt;
    }
  }
  // From this index on, a child number counts data items; below it, directories.
  const size_t firstLeafDirectory = 1 + tree.size();

  // With one type, name and language the directories lie at 0, 24 and 48, and the data entry at
  // 72.
  std::vector<uint32_t> directoryAt;
  size_t size = 0;
  for (const TDirectory& d : directories) {
    directoryAt.push_back(static_cast<uint32_t>(size));
    size += 16 + 8 * d.Entries.size();
  }
  const size_t dataEntriesAt = size;
  size += 16 * data.size();

  std::string out(size, '\0');
  auto* bytes = reinterpret_cast<uint8_t*>(out.data());
  // The names' texts, each once.
  std::map<std::u16string, uint32_t> nameAtOffset;
  for (const TDirectory& d : directories)
    for (const auto& [key, child] : d.Entries) {
      if (!key->Named || nameAtOffset.count(key->Name)) continue;
      if (key->Name.size() > 0xFFFF) throw EResourceError("a resource name is longer than 65535 characters");
      nameAtOffset[key->Name] = static_cast<uint32_t>(out.size());
      AppendLe16(out, static_cast<uint16_t>(key->Name.size()));
      for (char16_t c : key->Name) AppendLe16(out, c);
    }
  std::vector<uint32_t> dataAt;
  for (const TResourceData* item : data) {
    Align(out, 8);
    dataAt.push_back(static_cast<uint32_t>(out.size()));
    out += item->Bytes;
  }
  Align(out, 8);
  if (out.size() + sectionRva > UINT32_MAX) throw EResourceError("the player's resources would pass 4 GiB");
  // The appends above may have moved the buffer, so the pointer is taken again.
  bytes = reinterpret_cast<uint8_t*>(out.data());

  for (size_t i = 0; i < directories.size(); ++i) {
    const TDirectory& d = directories[i];
    uint8_t* head = bytes + directoryAt[i];
    // Checked first so that neither 16-bit count below can overflow.
    if (d.Entries.size() > 0xFFFF) throw EResourceError("more than 65535 resources of one kind");
    uint16_t named = 0;
    // Counting is enough, since the map's order already puts the named keys first.
    for (const auto& entry : d.Entries) named += entry.first->Named;
    StoreLe16(head + 12, named);
    StoreLe16(head + 14, static_cast<uint16_t>(d.Entries.size() - named));
    for (size_t k = 0; k < d.Entries.size(); ++k) {
      const auto& [key, child] = d.Entries[k];
      uint8_t* entry = head + 16 + 8 * k;
      StoreLe32(entry, key->Named ? kHighBit | nameAtOffset[key->Name] : key->Id);
      const bool leaf = i >= firstLeafDirectory;
      StoreLe32(entry + 4, leaf ? static_cast<uint32_t>(dataEntriesAt + 16 * child) : kHighBit | directoryAt[child]);
    }
  }
  for (size_t k = 0; k < data.size(); ++k) {
    uint8_t* entry = bytes + dataEntriesAt + 16 * k;
    // Unlike the other offsets, this one is an address, so the section's own is added.
    StoreLe32(entry, sectionRva + dataAt[k]);
    StoreLe32(entry + 4, static_cast<uint32_t>(data[k]->Bytes.size()));
    StoreLe32(entry + 8, data[k]->CodePage);
  }
  return out;
}

}  // namespace foliant::pack::resources
