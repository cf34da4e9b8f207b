#pragma once
// A small Windows program image made by the tests, laid out as MinGW lays
// out our players: code, the resource section, then the base relocations
// and a debug link, each a section of its own.

#include <cstdint>
#include <string>

#include "tools/pack/resources/ResourceTree.h"

namespace foliant::pack::resources::testing {

constexpr uint32_t kFixtureFileAlignment = 0x200;
constexpr uint32_t kFixtureSectionAlignment = 0x1000;

struct TPeFixture {
  bool Is64 = true;
  bool WithResources = true;
  TResourceTree Resources = DefaultResources();
  // The section after the resources as the program's own writable data.
  bool WritableAfterResources = false;
  // The import table placed in the section after the resources.
  bool ImportsAfterResources = false;
  bool Signed = false;

  // An icon group (id 1) of one 16-pixel image, a named RCDATA item and a
  // manifest.
  static TResourceTree DefaultResources();
};

std::string MakePeImage(const TPeFixture& fixture);

// What the fixture puts in its sections after the resources.
inline constexpr char kFixtureRelocations[] = "\x00\x10\x00\x00\x0C\x00\x00\x00\x10\xA0\x00\x00";
inline constexpr char kFixtureDebugLink[] = "foliant.exe.debug\0\0\0\x12\x34\x56\x78";

}  // namespace foliant::pack::resources::testing
