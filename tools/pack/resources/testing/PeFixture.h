#pragma once
// A small Windows program image made by the tests, laid out as MinGW lays
// out our players: code, the resource section, then the base relocations
// and a debug link, each a section of its own.

#include <cstdint>
#include <string>
#include <string_view>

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

// The image with the first bytes of its resource section replaced, its
// headers as they were: a section made by hand in a player laid out as
// ours are. The section must be at least as long as the bytes.
std::string WithResourceBytes(std::string image, std::string_view bytes);

// A resource section whose every level leads to one shared directory of n
// entries: the root's n types all name one directory, whose n names all
// name one directory of n languages, all naming one data entry. Walked as
// a tree it holds n * n * n resources.
std::string SharedLevelsResources(uint32_t sectionRva, uint16_t n);

// What the fixture puts in its sections after the resources.
inline constexpr char kFixtureRelocations[] = "\x00\x10\x00\x00\x0C\x00\x00\x00\x10\xA0\x00\x00";
inline constexpr char kFixtureDebugLink[] = "foliant.exe.debug\0\0\0\x12\x34\x56\x78";

}  // namespace foliant::pack::resources::testing
