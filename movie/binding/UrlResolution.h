#pragma once
// Which source answers a name the movie control asks for, decided on the
// text alone; the questions that need the platform (a list item, a resource,
// a file on disk) are asked through TResolveSources.

#include <functional>
#include <string>
#include <string_view>

namespace foliant::movie::binding {

// Markers that name a resolved name's source at its start: written into the
// names the player resolves and loads, and read back from a name that
// arrives with one.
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

// The source that serves a resolved name.
enum class TBindSource { Resource, List, Stream, AStream, Exe, Download };

// What one moniker binds: a source and the name it knows the thing by.
struct TBindTarget {
  TBindSource Source = TBindSource::Download;
  // Resource: the requested name (the resource is that without its
  // extension); List: the item name; Stream, AStream: the 8-digit identifier
  // and an extension; Exe: the payload item name; Download: the whole name.
  std::string Name;

  bool operator==(const TBindTarget&) const = default;
};

enum class TResolveOutcome {
  Refused,       // no accepted extension: no moniker, E_NOTIMPL, no log
  KeptSilently,  // exactly "file://": nothing to bind, nothing recorded or logged
  Kept,          // no source: nothing to bind, the last record is logged again
  Resolved,      // Target is what the name binds to
};

struct TResolution {
  TResolveOutcome Outcome = TResolveOutcome::Refused;
  // With the "\" of a local path; the caller logs it, then turns them to "/".
  TBindTarget Target;
};

TResolution ResolveBoundName(std::string Name, const TResolveSources& Sources);

// LocalFileExists: the name normalised, then looked for. A name that would
// reach another machine or a device (IsRemoteOrDevicePath) counts as not
// existing and is not looked for, unless it lies in the program's own folder.
bool LocalFileExists(const std::string& Name, const TResolveSources& Sources);
// The name, normalised, stays on this machine (or in the program's own
// folder on a share): it may be looked for and opened.
bool MayReachLocally(const std::string& Name, const std::string& AppDir);

// The target written down: its source's marker, then its name (a download
// has none).
std::string RecordOf(const TBindTarget& Target);
// The target a name written so stands for: the source of the first marker
// it begins with, in the binding's order (<res>, <list>, <stream>,
// <astream>, <exe>); a download of the whole name without one.
TBindTarget TargetOfRecord(const std::string& Record);

// The published stream's identifier: the first 8 characters of its name.
std::string StreamIdOf(const std::string& Name);

}  // namespace foliant::movie::binding
