#include "movie/binding/UrlResolution.h"

#include "movie/binding/BindNames.h"

namespace foliant::movie::binding {

namespace {

// The name as the system takes it when it is handed over whole (to the
// download, say): like NormalisedLocalName, but every leading separator kept.
std::string LiteralLocalName(std::string_view Name) {
  std::string text(Name);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  text = DecodeNameEscapes(std::move(text));
  if (StartsWith(text, "file://")) text.erase(0, 7);
  for (char& c : text) {
    if (c == '/') c = '\\';
    else if (c == '|') c = ':';
  }
  return text;
}

}  // namespace

bool MayReachLocally(const std::string& Name, const std::string& AppDir) {
  // Merely asking Windows about \\host\share\x hands the user's credentials
  // to that host, so a name from a movie never reaches another machine or a
  // device, in the form in which it is looked for nor in the form in which
  // it is handed on. A program that itself runs from a share may still look
  // into its own folder: that host is the one it was started from. (A folder
  // that normalising would cut short, at a "?" or "&", grants nothing.)
  const std::string ownFolder = NormalisedLocalName(AppDir);
  const bool ownFolderWhole = ownFolder.size() == AppDir.size() && ownFolder.size() > 2 && ownFolder.back() == '\\' &&
                              IsRemoteOrDevicePath(ownFolder);
  for (const std::string& local : {NormalisedLocalName(Name), LiteralLocalName(Name)})
    if (IsRemoteOrDevicePath(local) && !(ownFolderWhole && StartsWith(local, ownFolder))) return false;
  return true;
}

bool LocalFileExists(const std::string& Name, const TResolveSources& Sources) {
  if (!Sources.FileExists || !MayReachLocally(Name, Sources.AppDir)) return false;
  return Sources.FileExists(NormalisedLocalName(Name));
}

TResolution ResolveBoundName(std::string Name, const TResolveSources& Sources) {
  TResolution r;
  if (StartsWith(Name, "./")) Name.erase(0, 2);
  if (Name == "file://") {
    r.Outcome = TResolveOutcome::KeptSilently;
    return r;
  }
  if (!HasAcceptedExtension(Name)) return r;

  r.Outcome = TResolveOutcome::Resolved;
  const bool underBase = !Sources.VirtualBase.empty() && StartsWith(Name, Sources.VirtualBase);
  const std::string rest = underBase ? Name.substr(Sources.VirtualBase.size()) : std::string();
  if (underBase && (StartsWith(rest, kStreamMarker) || StartsWith(rest, kAStreamMarker))) {
    r.Url = rest;
    return r;
  }
  if (Sources.HasListItem) {
    const std::string item = ItemNameOf(Name);
    if (Sources.HasListItem(item)) {
      r.Url = std::string(kListMarker) + item;
      return r;
    }
  }
  if (Sources.HasResource && Sources.HasResource(StripExtension(Name))) {
    r.Url = std::string(kResMarker) + Name;
    return r;
  }
  // A file in the program's folder comes before the payload.
  const std::string& dir = Sources.AppDir;
  if (underBase && LocalFileExists(dir + rest, Sources)) {
    r.Url = dir + rest;
  } else if (LocalFileExists(dir + Name, Sources)) {
    r.Url = dir + Name;
  } else if (underBase) {
    // Only "\" and ":" separate here: "pages/p1.jpg" stays whole.
    const size_t last = rest.find_last_of("\\:");
    r.Url = std::string(kExeMarker) + (last == std::string::npos ? rest : rest.substr(last + 1));
  } else if (!StartsWith(Name, "file://") || LocalFileExists(Name, Sources)) {
    r.Url = Name;
  } else {
    r.Outcome = TResolveOutcome::Kept;
  }
  return r;
}

TBindTarget BindTargetOf(const std::string& Url) {
  static constexpr std::pair<std::string_view, TBindSource> kOrder[] = {
      {kResMarker, TBindSource::Resource}, {kListMarker, TBindSource::List},
      {kStreamMarker, TBindSource::Stream}, {kAStreamMarker, TBindSource::AStream},
      {kExeMarker, TBindSource::Exe}};
  for (const auto& [marker, source] : kOrder)
    if (StartsWith(Url, marker)) return {source, Url.substr(marker.size())};
  return {TBindSource::Download, Url};
}

std::string StreamIdOf(const std::string& Rest) { return Rest.substr(0, 8); }

}  // namespace foliant::movie::binding
