#pragma once
// The book's own icon and version texts, written into its player's image,
// and read back from a book for list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/resources/IconFile.h"
#include "tools/pack/resources/PeImage.h"
#include "tools/pack/resources/VersionInfo.h"

namespace foliant::pack::resources {

struct TResourceChanges {
  // An .ico file's bytes: every icon group of the player is replaced by
  // one group of all its images.
  std::optional<std::string> IconFile;
  // Replaces every version resource of the player.
  std::optional<TVersionInfo> Version;
};

// The player's image with its resource section rewritten. Raises
// EResourceError when the player has no resources or cannot be rewritten,
// or when the icon file or the texts cannot go into it.
std::string ChangeResources(std::string image, const TResourceChanges& changes);

struct TResourceSummary {
  std::vector<std::string> IconSizes;     // of the first icon group, as "16x16"
  std::optional<TVersionInfo> Version;    // the first version resource
};

// What an image (a player, or a book with its payload after it) carries;
// empty for one that is no Windows program or has no resources. Raises
// EResourceError when the resources are damaged.
TResourceSummary ReadResourceSummary(std::string_view image);
// The same read in pieces from a file whose first imageSize bytes are the
// image: only its headers and its resource section are read.
TResourceSummary ReadResourceSummary(const TReadAt& readAt, uint64_t imageSize);

// The images of the first icon group (the book's icon), each from the icon
// resource the group names; none when the image has no icon group. Raises
// EResourceError when the resources are damaged or the group names an icon
// that is not there.
std::vector<TIconImage> ReadIconGroupImages(const TReadAt& readAt, uint64_t imageSize);

}  // namespace foliant::pack::resources
