#pragma once
// Which source answers a name the movie control asks for, decided on the
// text alone; the questions that need the platform (a list item, a resource,
// a file on disk) are asked through TResolveSources.

#include <functional>
#include <string>
#include <string_view>

namespace foliant::movie::binding {

// Markers at the start of a resolved name, naming the source that serves it.
inline constexpr std::string_view kListMarker = "<list>";
inline constexpr std::string_view kResMarker = "<res>";
inline constexpr std::string_view kExeMarker = "<exe>";
inline constexpr std::string_view kStreamMarker = "<stream>";
inline constexpr std::string_view kAStreamMarker = "<astream>";

struct TResolveSources {
  std::string VirtualBase;  // narrow, e.g. "http://host/"
  std::string AppDir;       // the executable's folder, ending in "\"
  // The stored movie list holds an item of this (ItemNameOf) name.
  std::function<bool(const std::string&)> HasListItem;
  // The program has an RCDATA resource of this name (the extension stripped).
  std::function<bool(const std::string&)> HasResource;
  // A file of this normalised name exists. Never asked about a name on
  // another machine or a device outside the program's own folder.
  std::function<bool(const std::string&)> FileExists;
};

enum class TResolveOutcome {
  Refused,       // no accepted extension: no moniker, E_NOTIMPL, no log
  KeptSilently,  // exactly "file://": the resolved name stays, nothing logged
  Kept,          // no source: the resolved name stays, but is logged
  Resolved,      // Url is the new resolved name
};

struct TResolution {
  TResolveOutcome Outcome = TResolveOutcome::Refused;
  std::string Url;  // with the "\" of a local path; the caller logs it, then turns them to "/"
};

TResolution ResolveBoundName(std::string Name, const TResolveSources& Sources);

// LocalFileExists: the name normalised, then looked for. A name that would
// reach another machine or a device (IsRemoteOrDevicePath) counts as not
// existing and is not looked for, unless it lies in the program's own folder.
bool LocalFileExists(const std::string& Name, const TResolveSources& Sources);
// The name, normalised, stays on this machine (or in the program's own
// folder on a share): it may be looked for and opened.
bool MayReachLocally(const std::string& Name, const std::string& AppDir);

// The source a resolved name asks for, tested in the binding's order.
enum class TBindSource { Resource, List, Stream, AStream, Exe, Download };

struct TBindTarget {
  TBindSource Source = TBindSource::Download;
  std::string Rest;  // behind the marker; the whole name for a download
};

TBindTarget BindTargetOf(const std::string& Url);

// The published stream's identifier: the 8 characters behind the marker.
std::string StreamIdOf(const std::string& Rest);

}  // namespace foliant::movie::binding
