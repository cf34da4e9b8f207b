// TovOleControl's moniker bound to storage: the resolved name's marker picks
// the source, and the bytes go to the control's callback in one piece.
#include <urlmon.h>
#include <wrl/client.h>

#include "app/ULog.h"
#include "flashhost/AnsiText.h"
#include "flashhost/OleControl.h"
#include "flashhost/UrlBinding.h"
#include "movie/names/BindNames.h"
#include "movie/names/UrlResolution.h"
#include "payload/ExeItems.h"

namespace foliant {

namespace {

// Data and size are read before the pointer is moved, since arguments are evaluated in no fixed
// order. Moving the shared pointer leaves the string where it is, so data stays valid while the
// passed owner is held.
HRESULT PushBytes(IBindStatusCallback* callback, std::shared_ptr<const std::string> bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  const uint64_t size = bytes->size();
  return PushStream(callback, data, size, std::move(bytes));
}

}  // namespace

HRESULT TovOleControl::BindUrlToStorage(IBindCtx* Context) {
  Microsoft::WRL::ComPtr<IBindStatusCallback> callback;
  // Attach takes over the reference without adding one, so the returns below release it once.
  callback.Attach(RegisteredCallback(Context));
  if (!callback) return E_FAIL;

  const TBindTarget target = BindTargetOf(WideToAnsi(FUrl));
  switch (target.Source) {
    case TBindSource::Resource: {
      // The bare name stands in FUrl during the lookup and is cleared only on success, so a failed
      // lookup leaves it there without its marker. List and Exe do the same; the two stream cases
      // leave FUrl untouched on failure.
      FUrl = AnsiToWide(target.Rest);
      HMODULE module = GetModuleHandleW(nullptr);
      HRSRC found = FindResourceA(module, StripExtension(target.Rest).c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
      HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
      const void* data = loaded ? LockResource(loaded) : nullptr;
      if (!data) return E_FAIL;
      FUrl.clear();
      // Read in place: the module's resources live as long as the program.
      return PushStream(callback.Get(), static_cast<const uint8_t*>(data), SizeofResource(module, found), nullptr);
    }
    case TBindSource::List: {
      FUrl = AnsiToWide(target.Rest);
      std::shared_ptr<const std::string> item = FlashListItem(target.Rest);
      if (!item) return E_FAIL;
      FUrl.clear();
      return PushBytes(callback.Get(), std::make_shared<const std::string>(*item));
    }
    case TBindSource::Stream:
    case TBindSource::AStream: {
      std::shared_ptr<const std::string> published = PublishedStream(StreamIdOf(target.Rest));
      if (!published) return E_FAIL;
      FUrl.clear();
      // "<stream>" hands over a copy, "<astream>" the published bytes themselves.
      if (target.Source == TBindSource::Stream) published = std::make_shared<const std::string>(*published);
      return PushBytes(callback.Get(), std::move(published));
    }
    case TBindSource::Exe: {
      std::string name = target.Rest;
      FUrl = AnsiToWide(name);
      // Only the lookup name loses one leading "./": "./a/b.swf" is sought as "a/b.swf", while
      // FUrl keeps the full form.
      if (StartsWith(name, "./")) name.erase(0, 2);
      TLog4DP::Log("Player loading  file from exe ,[" + name + "]");
      std::unique_ptr<TMemoryStream> item = GetExeItemStream(name);
      if (!item) {
        TLog4DP::Log("Player loading  file from exe ,can not  find " + name + " Stream");
        return E_FAIL;
      }
      TLog4DP::Log("Player loading  file from exe ,stream is ok..");
      FUrl.clear();
      // The unique owner becomes a shared one that travels with the bytes; data and size are taken
      // from it first, as held is null once moved.
      std::shared_ptr<TMemoryStream> held(std::move(item));
      const uint8_t* data = held->Memory();
      const uint64_t size = static_cast<uint64_t>(held->Size());
      return PushStream(callback.Get(), data, size, std::move(held));
    }
    case TBindSource::Download:
      break;
  }
  // A download clears FUrl whatever the outcome; the address passed on is target's own copy. Any
  // result but S_OK, S_FALSE included, becomes E_FAIL.
  FUrl.clear();
  const TPullStreamEntry entry = PullStreamEntry();
  if (!entry) return E_FAIL;
  return entry(nullptr, target.Rest.c_str(), 0, callback.Get()) == S_OK ? S_OK : E_FAIL;
}

}  // namespace foliant
