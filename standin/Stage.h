#pragma once
// The layers of the control and how they are drawn: layer 0's movie gives the
// stage (size and background colour); pictures of any layer are drawn on the
// stage at its top-left corner, lower layers first.

#include <windows.h>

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
  void Clear() { FLayers.clear(); }
  TLayer& Replace(int layer);  // an empty layer in place of the old one
  const TLayer* Find(int layer) const;
  std::string Describe(int layer) const;
  // Draws into `dc` with the stage fitted into `object`.
  void Draw(HDC dc, const RECT& object) const;

 private:
  std::map<int, TLayer> FLayers;
};

}  // namespace standin
