/*
 * Rewrites icons and version texts in a player's image by reading its resources into a tree of
 * type, name and language, swapping whole types in that tree and having TPeImage lay the section
 * out again. The readers go the other way, through a read callback, and take the first name and
 * first language of a type. Both readers treat an image with unreadable headers or no resource
 * directory as empty, but let errors from the resources themselves reach the caller.
 */
#include "tools/pack/resources/BookResources.h"

#include "tools/pack/resources/IconFile.h"
#include "tools/pack/resources/PeImage.h"
#include "tools/pack/resources/ResourceError.h"
#include "tools/pack/resources/ResourceTree.h"

namespace foliant::pack::resources {

namespace {

constexpr uint16_t kEnglishUs = 0x0409;

// The key of the first entry of a kind, so that what replaces it keeps its
// name (the player loads its icon group by name) and language.
std::pair<TResourceKey, TResourceKey> FirstKeys(const TResourceTree& tree, uint16_t type, TResourceKey name) {
  // This language and the name passed in are the fallback for a player without the type: its first
  // version resource, say, goes in under id 1 and language 0x0409.
  TResourceKey language = TResourceKey::FromId(kEnglishUs);
  if (const auto kind = tree.find(TResourceKey::FromId(type)); kind != tree.end() && !kind->second.empty()) {
    name = kind->second.begin()->first;
    if (!kind->second.begin()->second.empty()) language = kind->second.begin()->second.begin()->first;
  }
  return {name, language};
}

}  // namespace

std::string ChangeResources(std::string image, const TResourceChanges& changes) {
  // The icon file is read first: its faults are the author's to mend,
  // whatever the player.
  std::vector<TIconImage> icons;
  if (changes.IconFile) icons = ReadIconFile(*changes.IconFile);
  std::string version;
  if (changes.Version) version = WriteVersionResource(*changes.Version);

  const TPeImage pe(std::move(image));
  TResourceTree tree = ReadResourceTree(pe.ResourceBytes(), pe.ResourceRva());
  if (changes.IconFile) {
    // The keys must be taken before the erasures below, or the old group's name and language would
    // be lost and the fallbacks used.
    const auto [name, language] = FirstKeys(tree, kTypeGroupIcon, TResourceKey::FromId(1));
    // Ids are 16 bits wide and start at 1, so 65535 images take ids 1 to 65535; one more would
    // wrap to 0.
    if (icons.size() > 0xFFFF) throw EResourceError("the icon file holds more images than a group can name");
    tree.erase(TResourceKey::FromId(kTypeGroupIcon));
    tree.erase(TResourceKey::FromId(kTypeIcon));
    TNames& iconNames = tree[TResourceKey::FromId(kTypeIcon)];
    // Image i gets id i + 1, in step with the first id of 1 given to IconGroupResource below;
    // change one and the group names the wrong icons.
    for (size_t i = 0; i < icons.size(); ++i)
      iconNames[TResourceKey::FromId(static_cast<uint16_t>(i + 1))][language] = {icons[i].Bytes, 0};
    tree[TResourceKey::FromId(kTypeGroupIcon)][name][language] = {IconGroupResource(icons, 1), 0};
  }
  if (changes.Version) {
    const auto [name, language] = FirstKeys(tree, kTypeVersion, TResourceKey::FromId(1));
    tree.erase(TResourceKey::FromId(kTypeVersion));
    tree[TResourceKey::FromId(kTypeVersion)][name][language] = {version, 0};
  }
  // Data entries in a resource section hold addresses relative to the image, not to the section,
  // so the tree is written for the address where the section starts.
  return pe.WithResources(WriteResourceTree(tree, pe.ResourceRva()));
}

TResourceSummary ReadResourceSummary(std::string_view image) {
  return ReadResourceSummary(
      [image](uint64_t offset, void* buffer, size_t count) -> size_t {
        // string_view::copy throws when the offset is past the end, so such reads return 0 here. A
        // read across the end is cut short: 20 bytes at offset 90 of a 100-byte image give 10.
        if (offset >= image.size()) return 0;
        return image.copy(static_cast<char*>(buffer), count, static_cast<size_t>(offset));
      },
      image.size());
}

TResourceSummary ReadResourceSummary(const TReadAt& readAt, uint64_t imageSize) {
  TResourceSummary summary;
  std::optional<TPeImage> pe;
  // Only the header read is inside the try, so that an error there means "no program" while
  // damaged resources still raise. The optional lets the image outlive the block.
  try {
    pe.emplace(TPeImage::ReadHeaders(readAt, imageSize));
    // An image may declare fewer directories than the resource index, so the count is tested
    // before indexing.
    if (pe->Directories().size() <= kDirectoryResource || !pe->Directories()[kDirectoryResource].VirtualAddress)
      return summary;
  } catch (const EResourceError&) {
    return summary;
  }
  const TResourceTree tree = ReadResourceTree(pe->ReadResourceBytes(readAt), pe->ResourceRva());
  // The pointer returned leads into the tree and lasts only as long as it; null stands for a type
  // that is absent or has an empty level.
  const auto first = [&](uint16_t type) -> const TResourceData* {
    const auto kind = tree.find(TResourceKey::FromId(type));
    if (kind == tree.end() || kind->second.empty() || kind->second.begin()->second.empty()) return nullptr;
    return &kind->second.begin()->second.begin()->second;
  };
  if (const TResourceData* group = first(kTypeGroupIcon)) summary.IconSizes = IconGroupSizes(group->Bytes);
  if (const TResourceData* version = first(kTypeVersion)) summary.Version = ReadVersionResource(version->Bytes);
  return summary;
}

std::vector<TIconImage> ReadIconGroupImages(const TReadAt& readAt, uint64_t imageSize) {
  std::optional<TPeImage> pe;
  try {
    pe.emplace(TPeImage::ReadHeaders(readAt, imageSize));
    if (pe->Directories().size() <= kDirectoryResource || !pe->Directories()[kDirectoryResource].VirtualAddress)
      return {};
  } catch (const EResourceError&) {
    return {};
  }
  const TResourceTree tree = ReadResourceTree(pe->ReadResourceBytes(readAt), pe->ResourceRva());
  const auto groups = tree.find(TResourceKey::FromId(kTypeGroupIcon));
  if (groups == tree.end() || groups->second.empty() || groups->second.begin()->second.empty()) return {};
  const std::string& group = groups->second.begin()->second.begin()->second.Bytes;
  const auto icons = tree.find(TResourceKey::FromId(kTypeIcon));
  std::vector<TIconImage> images;
  for (const TIconGroupEntry& entry : IconGroupEntries(group)) {
    // With no icon type there is no map to search, so the iterator stays a placeholder; the test
    // below checks for that case first and never compares it.
    const TNames::const_iterator icon =
        icons == tree.end() ? TNames::const_iterator() : icons->second.find(TResourceKey::FromId(entry.Id));
    if (icons == tree.end() || icon == icons->second.end() || icon->second.empty())
      throw EResourceError("the icon group names icon " + std::to_string(entry.Id) + ", which is not there");
    // Size and colour details come from the group's entry, the pixels from the icon resource it
    // names.
    TIconImage image = entry.Image;
    image.Bytes = icon->second.begin()->second.Bytes;
    // An icon resource holds either a bitmap or a whole PNG file, told apart by PNG's eight-byte
    // signature.
    image.Png = image.Bytes.starts_with("\x89PNG\r\n\x1a\n");
    images.push_back(std::move(image));
  }
  return images;
}

}  // namespace foliant::pack::resources
