#pragma once
// TReadOnlyStream: the IStream of every source the binding hands to the
// control. It keeps a position over Size bytes and answers the whole
// interface; a source supplies only how bytes are read at a position and
// how a clone is made. Writing is refused.

#include <objidl.h>
#include <wrl/client.h>

#include <cstddef>
#include <cstdint>

namespace foliant::flashhost {

class TReadOnlyStream : public IStream {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override;
  ULONG STDMETHODCALLTYPE Release() noexcept override;

  // Fewer bytes than asked for at the end (S_FALSE); a source that gives
  // fewer bytes than it holds is a read fault.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) noexcept override;
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) noexcept override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) noexcept override { return STG_E_ACCESSDENIED; }
  // Through one buffer of at most 64 KiB.
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) noexcept override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD) noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() noexcept override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) noexcept override;
  // Shares the source; reads at its own position.
  HRESULT STDMETHODCALLTYPE Clone(IStream** clone) noexcept override;

 protected:
  explicit TReadOnlyStream(uint64_t Size) : FSize(Size) {}
  virtual ~TReadOnlyStream() = default;
  uint64_t Size() const { return FSize; }

  // Reads Count bytes at Position (within Size); the number read.
  virtual size_t ReadAt(uint64_t Position, void* Buffer, size_t Count) = 0;
  // A new stream over the same bytes.
  virtual Microsoft::WRL::ComPtr<TReadOnlyStream> NewClone() const = 0;

 private:
  uint64_t Left() const { return FPosition < FSize ? FSize - FPosition : 0; }

  LONG FRefs = 1;
  const uint64_t FSize;
  uint64_t FPosition = 0;
};

}  // namespace foliant::flashhost
