#include "standin/Stage.h"

#include <cstdio>

#include "standin/CallRecord.h"
#include "standin/swf/StageLayout.h"

namespace standin {

TLayer& TStage::Replace(int layer) {
  FLayers.erase(layer);
  return FLayers[layer];
}

const TLayer* TStage::Find(int layer) const {
  const auto it = FLayers.find(layer);
  return it == FLayers.end() ? nullptr : &it->second;
}

std::string TStage::Describe(int layer) const {
  const TLayer* l = Find(layer);
  if (!l) return "empty";
  const std::string url = Utf8(l->Url.c_str());
  if (!l->Error.empty()) return "failed: " + l->Error + " (" + url + ")";
  if (l->Movie) {
    char text[96];
    if (l->Movie->Background) {
      std::snprintf(text, sizeof text, "movie %dx%d background #%02X%02X%02X", l->Movie->StageWidth,
                    l->Movie->StageHeight, l->Movie->Background->Red, l->Movie->Background->Green,
                    l->Movie->Background->Blue);
    } else {
      std::snprintf(text, sizeof text, "movie %dx%d", l->Movie->StageWidth, l->Movie->StageHeight);
    }
    return std::string(text) + " (" + url + ")";
  }
  if (l->Picture)
    return "picture " + std::to_string(l->Picture->Width()) + "x" + std::to_string(l->Picture->Height()) +
           " (" + url + ")";
  return "empty";
}

void TStage::Draw(HDC dc, const RECT& object) const {
  // Without a movie in layer 0 the stage is the object rectangle itself.
  const TLayer* base = Find(0);
  const swf::Movie* movie = base && base->Movie ? &*base->Movie : nullptr;
  const int stageWidth = movie ? movie->StageWidth : object.right - object.left;
  const int stageHeight = movie ? movie->StageHeight : object.bottom - object.top;
  const swf::StageLayout layout =
      swf::FitStage({object.left, object.top, object.right, object.bottom}, stageWidth, stageHeight);
  if (layout.Scale <= 0) return;

  if (movie && movie->Background) {
    const swf::Rgb c = *movie->Background;
    HBRUSH brush = CreateSolidBrush(RGB(c.Red, c.Green, c.Blue));
    FillRect(dc, &object, brush);
    DeleteObject(brush);
  }
  for (const auto& [number, layer] : FLayers) {
    if (!layer.Picture) continue;
    const swf::StageRect r = layout.Map(0, 0, layer.Picture->Width(), layer.Picture->Height());
    layer.Picture->Draw(dc, RECT{r.Left, r.Top, r.Right, r.Bottom});
  }
}

}  // namespace standin
