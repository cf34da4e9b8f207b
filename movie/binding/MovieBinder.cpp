#include "movie/binding/MovieBinder.h"

#include <windows.h>
#include <wrl/client.h>

#include <optional>

#include "base/AnsiText.h"
#include "base/AppPath.h"
#include "base/Stream.h"
#include "flashhost/FileRegionStream.h"
#include "flashhost/UrlBinding.h"
#include "log/Log4DP.h"
#include "log/LogText.h"
#include "movie/binding/BindNames.h"
#include "movie/binding/UrlResolution.h"
#include "movie/binding/VirtualBase.h"
#include "payload/ExeItems.h"
#include "base/ReadOnlyFile.h"

namespace foliant::movie::binding {

namespace {

using flashhost::PushStream;

const LPCSTR kRcData = MAKEINTRESOURCEA(10);  // RT_RCDATA

HRESULT PushBytes(IBindStatusCallback* callback, std::shared_ptr<const std::string> bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  const uint64_t size = bytes->size();
  return flashhost::PushStream(callback, data, size, std::move(bytes));
}

// Where the system has no pull-stream download (absent, or one that says it
// is not implemented), a name that stands for a file on this machine (a file
// beside the book, say) is still served: as a stream over the whole file.
HRESULT PushLocalFile(IBindStatusCallback* callback, const std::string& name) {
  const std::string path = NormalisedLocalName(name);
  if (!FileExists(path)) return E_FAIL;  // the caller checked that it stays local
  const Microsoft::WRL::ComPtr<IStream> stream = flashhost::OpenFileStream(path);
  if (!stream) return E_FAIL;
  return flashhost::PushStream(callback, stream.Get());
}

}  // namespace

std::optional<TBindTarget> TMovieBinder::Resolve(const std::wstring& Name) {
  TResolveSources sources;
  sources.VirtualBase = WideToAnsi(kVirtualBase);
  sources.AppDir = ExtractFilePath(GetAppFileName());
  sources.HasListItem = [this](const std::string& item) { return FSources.HasListItem && FSources.HasListItem(item); };
  sources.HasResource = [](const std::string& resource) {
    return FindResourceA(GetModuleHandleW(nullptr), resource.c_str(), kRcData) != nullptr;
  };
  sources.FileExists = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };

  TResolution r = ResolveBoundName(WideToAnsi(Name), sources);
  switch (r.Outcome) {
    case TResolveOutcome::Refused: return std::nullopt;
    case TResolveOutcome::KeptSilently: return TBindTarget{};
    case TResolveOutcome::Resolved: FUrl = AnsiToWide(RecordOf(r.Target)); break;
    case TResolveOutcome::Kept: break;
  }
  log::TLog4DP::Log("File URL:Furl=" + log::EscapeControlCharacters(WideToAnsi(FUrl)));
  for (wchar_t& c : FUrl)
    if (c == L'\\') c = L'/';
  for (char& c : r.Target.Name)
    if (c == '\\') c = '/';
  return r.Target;
}

HRESULT TMovieBinder::Bind(const TBindTarget& Target, IBindCtx* Context) const {
  const Microsoft::WRL::ComPtr<IBindStatusCallback> callback = flashhost::RegisteredCallback(Context);
  if (!callback) return E_FAIL;
  const HRESULT hr = Deliver(Target, callback.Get());
  // The record of the last name resolved lasts until that name is bound: a
  // name delivered, or handed to the download, leaves it empty; a list item
  // or a payload item not found, or a resource that cannot be read, leaves
  // the name behind its marker.
  const std::string record = RecordOf(Target);
  if (FUrl == AnsiToWide(record)) {
    const bool keepsName = Target.Source == TBindSource::List || Target.Source == TBindSource::Exe ||
                           Target.Source == TBindSource::Resource;
    FUrl = FAILED(hr) && keepsName ? AnsiToWide(Target.Name) : std::wstring();
  }
  // Every failure of a bind is E_FAIL to the control.
  return FAILED(hr) ? E_FAIL : hr;
}

HRESULT TMovieBinder::Deliver(const TBindTarget& Target, IBindStatusCallback* Callback) const {
  IBindStatusCallback* const callback = Callback;
  switch (Target.Source) {
    case TBindSource::Resource: {
      HMODULE module = GetModuleHandleW(nullptr);
      HRSRC found = FindResourceA(module, StripExtension(Target.Name).c_str(), kRcData);
      HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
      const void* data = loaded ? LockResource(loaded) : nullptr;
      if (!data) return E_FAIL;
      // Read in place: the module's resources live as long as the program.
      return flashhost::PushStream(callback, static_cast<const uint8_t*>(data), SizeofResource(module, found), nullptr);
    }
    case TBindSource::List: {
      std::shared_ptr<const std::string> item = FSources.ListItem ? FSources.ListItem(Target.Name) : nullptr;
      if (!item) return E_FAIL;
      return PushBytes(callback, std::move(item));
    }
    case TBindSource::Stream:
    case TBindSource::AStream: {
      std::shared_ptr<const std::string> published =
          FSources.PublishedStream ? FSources.PublishedStream(StreamIdOf(Target.Name)) : nullptr;
      if (!published) return E_FAIL;
      // "<stream>" hands over a copy, "<astream>" the published bytes themselves.
      if (Target.Source == TBindSource::Stream) published = std::make_shared<const std::string>(*published);
      return PushBytes(callback, std::move(published));
    }
    case TBindSource::Exe: {
      std::string name = Target.Name;
      if (name.starts_with("./")) name.erase(0, 2);
      log::TLog4DP::Log("Player loading  file from exe ,[" + log::EscapeControlCharacters(name) + "]");
      const std::optional<payload::TExeItemRegion> item = payload::LocateExeItem(name);
      if (!item) {
        log::TLog4DP::Log("Player loading  file from exe ,can not  find " + log::EscapeControlCharacters(name) +
                          " Stream");
        return E_FAIL;
      }
      log::TLog4DP::Log("Player loading  file from exe ,stream is ok..");
      // Read from the book file as the control asks, never copied whole.
      const Microsoft::WRL::ComPtr<IStream> stream = flashhost::NewFileRegionStream(
          item->File, static_cast<uint64_t>(item->Offset), static_cast<uint64_t>(item->Size));
      return flashhost::PushStream(callback, stream.Get());
    }
    case TBindSource::Download:
      break;
  }
  // A name of another machine is neither downloaded nor opened: the system
  // would hand that host the user's credentials.
  if (!MayReachLocally(Target.Name, ExtractFilePath(GetAppFileName()))) return E_FAIL;
  if (const flashhost::TPullStreamEntry entry = flashhost::PullStreamEntry()) {
    const HRESULT hr = entry(nullptr, Target.Name.c_str(), 0, callback);
    if (hr != E_NOTIMPL) return hr == S_OK ? S_OK : E_FAIL;
  }
  return PushLocalFile(callback, Target.Name);
}

}  // namespace foliant::movie::binding
