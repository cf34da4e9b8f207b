#include "flashhost/ByteStream.h"

#include <algorithm>
#include <cstring>

#include "flashhost/ComBoundary.h"

namespace foliant::flashhost {
namespace {

class TByteStream final : public IStream {
 public:
  TByteStream(const uint8_t* data, uint64_t size, std::shared_ptr<const void> keepAlive)
      : FData(data), FSize(size), FKeepAlive(std::move(keepAlive)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ULONG(InterlockedIncrement(&FRefs)); }
  ULONG STDMETHODCALLTYPE Release() noexcept override {
    const LONG n = InterlockedDecrement(&FRefs);
    if (n == 0) delete this;
    return ULONG(n);
  }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) noexcept override {
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    const uint64_t left = FPosition < FSize ? FSize - FPosition : 0;
    const ULONG n = static_cast<ULONG>(std::min<uint64_t>(count, left));
    if (n) std::memcpy(buffer, FData + FPosition, n);
    FPosition += n;
    if (read) *read = n;
    return n < count ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) noexcept override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
    int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<int64_t>(FPosition); break;
      case STREAM_SEEK_END: base = static_cast<int64_t>(FSize); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const int64_t target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    FPosition = static_cast<uint64_t>(target);
    if (position) position->QuadPart = FPosition;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) noexcept override { return STG_E_ACCESSDENIED; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) noexcept override {
    if (!target) return STG_E_INVALIDPOINTER;
    const uint64_t left = FPosition < FSize ? FSize - FPosition : 0;
    const uint64_t n = std::min<uint64_t>(count.QuadPart, left);
    uint64_t done = 0;
    HRESULT hr = S_OK;
    while (done < n && SUCCEEDED(hr)) {
      const ULONG chunk = static_cast<ULONG>(std::min<uint64_t>(n - done, 1u << 30));
      ULONG wrote = 0;
      hr = target->Write(FData + FPosition + done, chunk, &wrote);
      done += wrote;
      if (wrote < chunk) break;
    }
    FPosition += done;
    if (read) read->QuadPart = done;
    if (written) written->QuadPart = done;
    return hr;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) noexcept override {
    if (!stat) return STG_E_INVALIDPOINTER;
    ZeroMemory(stat, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = FSize;
    stat->grfMode = STGM_READ;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) noexcept override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    return ComEntry([&] {
      auto* copy = new TByteStream(FData, FSize, FKeepAlive);
      copy->FPosition = FPosition;
      *clone = copy;
      return S_OK;
    });
  }

 private:
  ~TByteStream() = default;
  LONG FRefs = 1;
  const uint8_t* FData;
  uint64_t FSize;
  uint64_t FPosition = 0;
  std::shared_ptr<const void> FKeepAlive;
};

}  // namespace

IStream* NewByteStream(const uint8_t* Data, uint64_t Size, std::shared_ptr<const void> KeepAlive) {
  return new TByteStream(Data, Size, std::move(KeepAlive));
}

}  // namespace foliant::flashhost
