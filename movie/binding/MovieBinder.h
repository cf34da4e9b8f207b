#pragma once
// The player's side of the URL binding. A name that the control asks for is
// resolved into a bind target (the bind host's CreateMoniker), which the
// moniker made for it then serves from its source: the payload, the
// program's resources, the player's stored list, its published streams, or
// else the system's pull-stream download.

#include <urlmon.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "movie/binding/UrlResolution.h"

namespace foliant::movie::binding {

// The sources that belong to one player.
struct TBinderSources {
  // The player's stored movie list has an item of that name.
  std::function<bool(const std::string& ItemName)> HasListItem;
  // A copy of an item of the player's stored movie list; null when none.
  std::function<std::shared_ptr<const std::string>(const std::string& ItemName)> ListItem;
  // The bytes the player published under an identifier; null when none.
  std::function<std::shared_ptr<const std::string>(const std::string& Id)> PublishedStream;
};

class TMovieBinder {
 public:
  explicit TMovieBinder(TBinderSources Sources) : FSources(std::move(Sources)) {}

  // What Name binds to, recorded in Url and logged; none for a name the
  // binding refuses. A name with nothing to bind gives an empty download.
  std::optional<TBindTarget> Resolve(const std::wstring& Name);

  // Delivers the target's bytes to the callback registered in Context, in
  // one piece: S_OK, or E_FAIL for any failure.
  HRESULT Bind(const TBindTarget& Target, IBindCtx* Context) const;

  // The last name resolved and not yet bound, as the debug log shows it
  // (with "/" for "\").
  const std::wstring& Url() const { return FUrl; }

 private:
  HRESULT Deliver(const TBindTarget& Target, IBindStatusCallback* Callback) const;

  TBinderSources FSources;
  mutable std::wstring FUrl;  // bound names clear it
};

}  // namespace foliant::movie::binding
