#pragma once
// The player's side of the URL binding. A name that the control asks for is
// resolved into the host's URL (the bind host's CreateMoniker); binding the
// host's moniker to storage then serves that URL from the source its marker
// names: the payload ("<exe>"), the program's resources ("<res>"), the
// player's stored list ("<list>"), its published streams ("<stream>",
// "<astream>"), or else the system's pull-stream download.

#include <urlmon.h>

#include <functional>
#include <memory>
#include <string>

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

  // Resolves Name into Url and logs the result; false for a name the
  // binding refuses (Url is then left as it was).
  bool Resolve(const std::wstring& Name, std::wstring& Url) const;

  // Delivers the bytes of Url to the callback registered in Context, in
  // one piece. Url is consumed when its source served it.
  HRESULT Bind(std::wstring& Url, IBindCtx* Context) const;

 private:
  TBinderSources FSources;
};

}  // namespace foliant::movie::binding
