// The player's side of the binding: a name the control asks for resolved
// into FUrl, and the streams it publishes for its layers.
#include <windows.h>

#include "app/ULog.h"
#include "flashhost/AnsiText.h"
#include "movie/names/UrlResolution.h"
#include "movie/ov_flash.h"
#include "payload/AppPath.h"

namespace foliant {

// False means the name was refused; the other outcomes give true. Only a resolved name replaces
// FUrl. A name kept silently returns before the log line and the slash loop, while a kept one logs
// and converts the FUrl that was already there.
bool TovFlashPlayer::ResolveMonikerName(const std::wstring& Name) {
  TResolveSources sources;
  sources.VirtualBase = WideToAnsi(kVirtualBase);
  sources.AppDir = ExtractFilePath(GetAppFileName());
  sources.HasListItem = [this](const std::string& item) { return FlashListItem(item) != nullptr; };
  sources.HasResource = [](const std::string& resource) {
    return FindResourceA(GetModuleHandleW(nullptr), resource.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */) !=
           nullptr;
  };
  sources.FileExists = [](const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A folder of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };

  const TResolution r = ResolveBoundName(WideToAnsi(Name), sources);
  switch (r.Outcome) {
    case TResolveOutcome::Refused: return false;
    case TResolveOutcome::KeptSilently: return true;
    case TResolveOutcome::Resolved: FUrl = AnsiToWide(r.Url); break;
    case TResolveOutcome::Kept: break;
  }
  TLog4DP::Log("File URL:Furl=" + WideToAnsi(FUrl));
  // Runs after the log line, so c:\a\b.xml is logged with backslashes but stays in FUrl as
  // c:/a/b.xml.
  for (wchar_t& c : FUrl)
    if (c == L'\\') c = L'/';
  return true;
}

// The caller's share keeps the bytes alive even if the entry is dropped meanwhile.
std::shared_ptr<const std::string> TovFlashPlayer::PublishedStream(const std::string& Id) {
  return FPublishedStreams.Find(Id);
}

}  // namespace foliant
