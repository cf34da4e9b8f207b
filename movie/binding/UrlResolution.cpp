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
  if (text.starts_with("file://")) text.erase(0, 7);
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
    if (IsRemoteOrDevicePath(local) && !(ownFolderWhole && local.starts_with(ownFolder))) return false;
  return true;
}

bool LocalFileExists(const std::string& Name, const TResolveSources& Sources) {
  if (!Sources.FileExists || !MayReachLocally(Name, Sources.AppDir)) return false;
  return Sources.FileExists(NormalisedLocalName(Name));
}

TResolution ResolveBoundName(std::string Name, const TResolveSources& Sources) {
  TResolution r;
  if (Name.starts_with("./")) Name.erase(0, 2);
  if (Name == "file://") {
    r.Outcome = TResolveOutcome::KeptSilently;
    return r;
  }
  if (!HasAcceptedExtension(Name)) return r;

  r.Outcome = TResolveOutcome::Resolved;
  TBindTarget& t = r.Target;
  // A stream's marker right behind the virtual base: the name the player
  // loaded a published stream under.
  const bool underBase = !Sources.VirtualBase.empty() && Name.starts_with(Sources.VirtualBase);
  const std::string rest = underBase ? Name.substr(Sources.VirtualBase.size()) : std::string();
  if (underBase && rest.starts_with(kStreamMarker)) {
    t = {TBindSource::Stream, rest.substr(kStreamMarker.size())};
    return r;
  }
  if (underBase && rest.starts_with(kAStreamMarker)) {
    t = {TBindSource::AStream, rest.substr(kAStreamMarker.size())};
    return r;
  }
  if (Sources.HasListItem) {
    const std::string item = ItemNameOf(Name);
    if (Sources.HasListItem(item)) {
      t = {TBindSource::List, item};
      return r;
    }
  }
  if (Sources.HasResource && Sources.HasResource(StripExtension(Name))) {
    t = {TBindSource::Resource, Name};
    return r;
  }
  // A file in the program's folder comes before the payload.
  const std::string& dir = Sources.AppDir;
  if (underBase && LocalFileExists(dir + rest, Sources)) {
    t = {TBindSource::Download, dir + rest};
  } else if (LocalFileExists(dir + Name, Sources)) {
    t = {TBindSource::Download, dir + Name};
  } else if (underBase) {
    t = {TBindSource::Exe, PayloadItemNameOf(rest)};
  } else if (!Name.starts_with("file://") || LocalFileExists(Name, Sources)) {
    // A name written with a source's marker goes to that source, as the
    // marker says: a movie may so name a stream its player published, or an
    // item of its own book.
    t = TargetOfRecord(Name);
  } else {
    r.Outcome = TResolveOutcome::Kept;
  }
  return r;
}

TBindTarget TargetOfRecord(const std::string& Record) {
  static constexpr std::pair<std::string_view, TBindSource> kMarkers[] = {
      {kResMarker, TBindSource::Resource}, {kListMarker, TBindSource::List}, {kStreamMarker, TBindSource::Stream},
      {kAStreamMarker, TBindSource::AStream}, {kExeMarker, TBindSource::Exe}};
  for (const auto& [marker, source] : kMarkers)
    if (Record.starts_with(marker)) return {source, Record.substr(marker.size())};
  return {TBindSource::Download, Record};
}

std::string RecordOf(const TBindTarget& Target) {
  switch (Target.Source) {
    case TBindSource::Resource: return std::string(kResMarker) + Target.Name;
    case TBindSource::List: return std::string(kListMarker) + Target.Name;
    case TBindSource::Stream: return std::string(kStreamMarker) + Target.Name;
    case TBindSource::AStream: return std::string(kAStreamMarker) + Target.Name;
    case TBindSource::Exe: return std::string(kExeMarker) + Target.Name;
    case TBindSource::Download: break;
  }
  return Target.Name;
}

std::string StreamIdOf(const std::string& Name) { return Name.substr(0, 8); }

}  // namespace foliant::movie::binding
