/*
 * Decodes an encoded image once into a GDI bitmap, so that each later draw is only an alpha blend.
 * Decode is the sole way to get an object: it either returns one with a valid bitmap and a size
 * above zero, or null with the reason in error. The object owns its bitmap until destruction. COM
 * must be initialized on the thread that calls Decode.
 */
#include "standin/Picture.h"

#include <wincodec.h>
#include <wrl/client.h>

namespace standin {

using Microsoft::WRL::ComPtr;

std::unique_ptr<TPicture> TPicture::Decode(std::span<const uint8_t> bytes, std::string& error) {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory)))) {
    error = "picture: no imaging component";
    return nullptr;
  }
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> converted;
  UINT width = 0, height = 0;
  // The stream reads straight from the caller's memory without copying it, so the bytes must last
  // until CopyPixels, which ends within this call. The 16384 limit keeps the sizes below in range:
  // 16384 * 16384 * 4 is 1073741824, which fits a UINT.
  if (bytes.empty() || FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &converted)) ||
      FAILED(converted->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 ||
      height > 16384) {
    error = "not a movie or a picture";
    return nullptr;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = LONG(width);
  info.bmiHeader.biHeight = -LONG(height);  // top-down, like WIC's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    error = "picture: out of memory";
    return nullptr;
  }
  // At four bytes a pixel the rows need no padding: 3 pixels take 12 bytes, which is also the
  // DIB's row length.
  if (FAILED(converted->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)))) {
    DeleteObject(bitmap);
    error = "picture: decoding failed";
    return nullptr;
  }
  std::unique_ptr<TPicture> picture(new TPicture);
  // From here the destructor frees the bitmap; the failure path above had to do it by hand.
  picture->FBitmap = bitmap;
  picture->FWidth = int(width);
  picture->FHeight = int(height);
  return picture;
}

TPicture::~TPicture() {
  if (FBitmap) DeleteObject(FBitmap);
}

void TPicture::Draw(HDC dc, const RECT& target) const {
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = SelectObject(source, FBitmap);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source, 0, 0,
             FWidth, FHeight, blend);
  // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
  // selected and allows it in only one DC at a time.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace standin
