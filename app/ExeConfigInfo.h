#pragma once
// The book's configuration item: caption and the way the window opens.

#include <cstdint>
#include <string>

#include "base/Stream.h"
#include "payload/BookFiles.h"

namespace foliant::app {

class TExeConfigInfo {
 public:
  std::string ExeCaption;        // ANSI code page
  std::string ExeCaptionUtf8;    // the same, every character kept
  std::string BookId;            // UTF-8; optional, empty when not given
  int32_t WindowOpenMode = 2;    // 1 given size, 2 maximised, 3 full screen
  int32_t WindowOpenWidth = 800;
  int32_t WindowOpenHeight = 600;

  // The payload item that holds the configuration.
  static std::string ConfigFileName() { return payload::kBookConfig; }

  // Reads the four fields from the XML document in Stream (from its first
  // byte, whatever its position; none gives an empty document). Raises on a
  // malformed document, a wrong root, a missing element or an element whose
  // content is not a single text; fields read before the failure are left
  // behind, so a caller discards the record on failure.
  void LoadFromStream(TStream* Stream);
};

}  // namespace foliant::app
