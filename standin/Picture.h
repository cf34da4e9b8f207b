#pragma once
// A JPEG or PNG picture loaded into a layer: decoded with WIC into a 32-bit
// premultiplied DIB section, drawn with alpha blending.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace standin {

class TPicture {
 public:
  // Null and a reason when WIC cannot decode the bytes.
  static std::unique_ptr<TPicture> Decode(std::span<const uint8_t> bytes, std::string& error);
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void Draw(HDC dc, const RECT& target) const;

 private:
  TPicture() = default;
  HBITMAP FBitmap = nullptr;
  int FWidth = 0, FHeight = 0;
};

}  // namespace standin
