#pragma once
// The layers of the control and how they are drawn: layer 0's movie gives the
// stage (size, background colour, frame rate and count); pictures of any
// layer are drawn on the stage at its top-left corner, lower layers first. A
// movie of more than one frame is animated: a marker moves across its stage
// one step a frame (swf::MarkerRect), drawn over the pictures.

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "standin/Picture.h"
#include "standin/swf/SwfReader.h"

namespace standin {

struct TLayer {
  std::wstring Url;
  std::optional<swf::Movie> Movie;
  std::unique_ptr<TPicture> Picture;
  std::string Error;  // set when the layer's file was refused
};

class TStage {
 public:
  void Clear() {
    FLayers.clear();
    FFrame = 0;
  }
  TLayer& Replace(int layer);  // an empty layer in place of the old one
  const TLayer* Find(int layer) const;
  std::string Describe(int layer) const;
  // Draws into `dc` with the stage fitted into `object`; `transparent` leaves
  // out the background, so that only the content is painted. Every pixel
  // painted is opaque (alpha 255).
  void Draw(HDC dc, const RECT& object, bool transparent = false) const;
  // Where the stage lands in `object`; empty when nothing shows.
  RECT StageArea(const RECT& object) const;

  // Animation: layer 0 holds a movie of more than one frame.
  bool IsAnimated() const;
  double FrameRate() const;  // of layer 0's movie; 0 without one
  uint32_t Frame() const { return FFrame; }
  // Moves on one frame and answers the part of `object` that changed: the
  // marker's old and new places. Empty, and no frame passes, for a still stage.
  RECT Advance(const RECT& object);

 private:
  const swf::Movie* BaseMovie() const;
  std::map<int, TLayer> FLayers;
  uint32_t FFrame = 0;
};

}  // namespace standin
