/*
 * Tells a book's identity from its name alone; the null File leaves serving to the file held open.
 */
#include "webserve/BookIdentity.h"

namespace foliant::webserve {

const bool kHoldBookOpen = true;

// One stat, no descriptor.
std::optional<TNamedBook> LookAtName(const std::filesystem::path& Path) {
  const std::optional<TFileIdentity> identity = IdentityOfName(Path);
  if (!identity) return std::nullopt;
  return TNamedBook{*identity, nullptr};
}

}  // namespace foliant::webserve
