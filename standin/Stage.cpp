/*
 * Keeps numbered layers, each with a movie, a picture or an error, and paints them into the
 * object's rectangle. The movie in layer 0 sets the stage size, and LayoutOf turns that into the
 * mapping which StageArea, Advance and Draw share, so what is invalidated matches what is painted.
 * Time is a frame counter moved on by Advance; Draw only reads it and shows it as a marker.
 */
#include "standin/Stage.h"

#include <cstdio>

#include "standin/CallRecord.h"
#include "standin/swf/StageLayout.h"

namespace standin {

TLayer& TStage::Replace(int layer) {
  // Erasing first makes the next line create a default layer, so no movie, picture or error of the
  // old one is left over.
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
  // An error outranks any content, and a layer with neither reads "empty", just like one that does
  // not exist.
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

namespace {

// As a COLORREF red sits in the lowest byte, 0x0020C0F0; FillOpaque reorders it into the DIB pixel
// 0xFFF0C020.
constexpr COLORREF kMarkerColour = RGB(0xF0, 0xC0, 0x20);

RECT ToRect(const swf::StageRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Fills `area` (logical coordinates) with an opaque colour: through a
// one-pixel 32-bit bitmap, so that a 32-bit target also gets alpha 255,
// which FillRect would leave at 0.
void FillOpaque(HDC dc, const RECT& area, COLORREF colour) {
  if (IsRectEmpty(&area)) return;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  uint32_t* pixel = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixel), nullptr, 0);
  HDC source = bitmap ? CreateCompatibleDC(nullptr) : nullptr;
  // If either the bitmap or the DC cannot be made, a plain brush still gives the right colour,
  // though without the alpha.
  if (!source) {
    if (bitmap) DeleteObject(bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    return;
  }
  *pixel = 0xFF000000u | uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
  HGDIOBJ old = SelectObject(source, bitmap);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The single pixel is stretched over the whole area. Its alpha is 255, so it replaces what was
  // there.
  AlphaBlend(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, source, 0, 0, 1, 1, blend);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
}

// Without a movie in layer 0 the stage is the object rectangle itself.
swf::StageLayout LayoutOf(const swf::Movie* movie, const RECT& object, int& stageWidth, int& stageHeight) {
  stageWidth = movie ? movie->StageWidth : object.right - object.left;
  stageHeight = movie ? movie->StageHeight : object.bottom - object.top;
  return swf::FitStage({object.left, object.top, object.right, object.bottom}, stageWidth, stageHeight);
}

}  // namespace

const swf::Movie* TStage::BaseMovie() const {
  const TLayer* base = Find(0);
  // The pointer is borrowed from the layer and must not be kept across a Replace of layer 0.
  return base && base->Movie ? &*base->Movie : nullptr;
}

bool TStage::IsAnimated() const {
  const swf::Movie* movie = BaseMovie();
  // A movie with a single frame counts as still: Advance does nothing for it and Draw shows no
  // marker.
  return movie && movie->FrameCount > 1;
}

double TStage::FrameRate() const {
  const swf::Movie* movie = BaseMovie();
  // Zero means there is no movie in layer 0, so test it before dividing to get an interval.
  return movie ? movie->FrameRate : 0;
}

RECT TStage::StageArea(const RECT& object) const {
  int width = 0, height = 0;
  const swf::StageLayout layout = LayoutOf(BaseMovie(), object, width, height);
  if (layout.Scale <= 0) return {};
  return ToRect(layout.Map(0, 0, width, height));
}

RECT TStage::Advance(const RECT& object) {
  if (!IsAnimated()) return {};
  int width = 0, height = 0;
  const swf::StageLayout layout = LayoutOf(BaseMovie(), object, width, height);
  // Taken before the counter moves, since the old position has to be repainted as well.
  const swf::StageRect was = swf::MarkerRect(width, height, FFrame);
  // Counts on even when the layout has no room to draw, so the marker is at the current frame once
  // there is room again.
  ++FFrame;
  if (layout.Scale <= 0) return {};
  const swf::StageRect now = swf::MarkerRect(width, height, FFrame);
  const RECT before = ToRect(layout.Map(was.Left, was.Top, was.Right - was.Left, was.Bottom - was.Top));
  const RECT after = ToRect(layout.Map(now.Left, now.Top, now.Right - now.Left, now.Bottom - now.Top));
  RECT changed{};
  // Covers both positions: repainting only the new one would leave the old marker on screen.
  UnionRect(&changed, &before, &after);
  return changed;
}

void TStage::Draw(HDC dc, const RECT& object, bool transparent) const {
  const swf::Movie* movie = BaseMovie();
  int stageWidth = 0, stageHeight = 0;
  const swf::StageLayout layout = LayoutOf(movie, object, stageWidth, stageHeight);
  if (layout.Scale <= 0) return;

  if (movie && movie->Background && !transparent) {
    const swf::Rgb c = *movie->Background;
    // Fills the whole object rectangle, including any margin around the fitted stage. In
    // transparent mode it is skipped, and what is already in the DC shows through.
    FillOpaque(dc, object, RGB(c.Red, c.Green, c.Blue));
  }
  for (const auto& [number, layer] : FLayers) {
    if (!layer.Picture) continue;
    // A picture's pixels count as stage units from the top left corner, so it scales with the
    // stage: at a scale of 2, a picture 100 wide covers 200.
    const swf::StageRect r = layout.Map(0, 0, layer.Picture->Width(), layer.Picture->Height());
    layer.Picture->Draw(dc, RECT{r.Left, r.Top, r.Right, r.Bottom});
  }
  // Painted last, so the marker lies on top of the pictures.
  if (IsAnimated()) {
    const swf::StageRect m = swf::MarkerRect(stageWidth, stageHeight, FFrame);
    FillOpaque(dc, ToRect(layout.Map(m.Left, m.Top, m.Right - m.Left, m.Bottom - m.Top)), kMarkerColour);
  }
}

}  // namespace standin
