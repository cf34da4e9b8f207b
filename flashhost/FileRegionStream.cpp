#include "flashhost/FileRegionStream.h"

#include <algorithm>
#include <vector>

#include "flashhost/ComBoundary.h"

namespace foliant::flashhost {
namespace {

class TFileRegionStream final : public IStream {
 public:
  TFileRegionStream(std::shared_ptr<const payload::TReadOnlyFile> file, uint64_t offset, uint64_t size)
      : FFile(std::move(file)), FOffset(offset), FSize(size) {}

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

  // Fewer bytes than asked for at the end of the region (S_FALSE); a file
  // that ends inside the region is a read fault.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) noexcept override {
    if (read) *read = 0;
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    return ComEntry([&]() -> HRESULT {
      const uint64_t left = FPosition < FSize ? FSize - FPosition : 0;
      const ULONG want = static_cast<ULONG>(std::min<uint64_t>(count, left));
      const size_t got = want ? FFile->ReadAt(static_cast<int64_t>(FOffset + FPosition), buffer, want) : 0;
      FPosition += got;
      if (read) *read = static_cast<ULONG>(got);
      if (got < want) return STG_E_READFAULT;
      return want < count ? S_FALSE : S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) noexcept override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override {
    return ComEntry([&]() -> HRESULT {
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
    });
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) noexcept override { return STG_E_ACCESSDENIED; }
  // Through one buffer of at most 64 KiB.
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) noexcept override {
    if (read) read->QuadPart = 0;
    if (written) written->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    return ComEntry([&]() -> HRESULT {
      const uint64_t left = FPosition < FSize ? FSize - FPosition : 0;
      uint64_t todo = std::min<uint64_t>(count.QuadPart, left);
      std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(todo, 64 << 10)));
      uint64_t readTotal = 0, writtenTotal = 0;
      HRESULT hr = S_OK;
      while (todo > 0) {
        const ULONG want = static_cast<ULONG>(std::min<uint64_t>(todo, buffer.size()));
        const size_t got = FFile->ReadAt(static_cast<int64_t>(FOffset + FPosition), buffer.data(), want);
        FPosition += got;
        readTotal += got;
        ULONG wrote = 0;
        if (got) hr = target->Write(buffer.data(), static_cast<ULONG>(got), &wrote);
        writtenTotal += wrote;
        if (got < want) hr = STG_E_READFAULT;
        if (FAILED(hr) || wrote < got) break;
        todo -= got;
      }
      if (read) read->QuadPart = readTotal;
      if (written) written->QuadPart = writtenTotal;
      return hr;
    });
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
    return ComEntry([&] {
      ZeroMemory(stat, sizeof *stat);
      stat->type = STGTY_STREAM;
      stat->cbSize.QuadPart = FSize;
      stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
      return S_OK;
    });
  }
  // Shares the open file; reads at its own position.
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) noexcept override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    return ComEntry([&] {
      auto* copy = new TFileRegionStream(FFile, FOffset, FSize);
      copy->FPosition = FPosition;
      *clone = copy;
      return S_OK;
    });
  }

 private:
  ~TFileRegionStream() = default;
  LONG FRefs = 1;
  std::shared_ptr<const payload::TReadOnlyFile> FFile;
  uint64_t FOffset;
  uint64_t FSize;
  uint64_t FPosition = 0;
};

}  // namespace

IStream* NewFileRegionStream(std::shared_ptr<const payload::TReadOnlyFile> File, uint64_t Offset, uint64_t Size) {
  return new TFileRegionStream(std::move(File), Offset, Size);
}

IStream* OpenFileStream(const std::string& FileName) {
  std::shared_ptr<const payload::TReadOnlyFile> file = payload::TReadOnlyFile::Open(FileName);
  if (!file) return nullptr;
  const int64_t size = file->Size();
  return NewFileRegionStream(std::move(file), 0, static_cast<uint64_t>(size));
}

}  // namespace foliant::flashhost
