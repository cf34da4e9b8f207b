/*
 * Implements a read-only IStream on top of two things a source provides: reading bytes at a
 * position and making a clone. Read and CopyTo first limit the request to what is left after the
 * current position, then call ReadAt and advance by what it returned. The object starts with one
 * reference, owned by its creator, and deletes itself when the last is released.
 */
#include "flashhost/ReadOnlyStream.h"

#include <algorithm>
#include <vector>

#include "flashhost/ComBoundary.h"

namespace foliant::flashhost {

HRESULT TReadOnlyStream::QueryInterface(REFIID iid, void** out) noexcept {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG TReadOnlyStream::AddRef() noexcept { return ULONG(InterlockedIncrement(&FRefs)); }

ULONG TReadOnlyStream::Release() noexcept {
  const LONG n = InterlockedDecrement(&FRefs);
  if (n == 0) delete this;
  return ULONG(n);
}

HRESULT TReadOnlyStream::Read(void* buffer, ULONG count, ULONG* read) noexcept {
  if (read) *read = 0;
  if (!buffer && count) return STG_E_INVALIDPOINTER;
  return ComEntry([&]() -> HRESULT {
    // With 10 bytes in the stream, position 8 and a count of 4, want is 2: both bytes are read and
    // the answer is S_FALSE.
    const ULONG want = static_cast<ULONG>(std::min<uint64_t>(count, Left()));
    const size_t got = want ? ReadAt(FPosition, buffer, want) : 0;
    FPosition += got;
    if (read) *read = static_cast<ULONG>(got);
    // The position and the reported count already include the bytes that did arrive.
    if (got < want) return STG_E_READFAULT;
    return want < count ? S_FALSE : S_OK;
  });
}

HRESULT TReadOnlyStream::Write(const void*, ULONG, ULONG* written) noexcept {
  if (written) *written = 0;
  return STG_E_ACCESSDENIED;
}

HRESULT TReadOnlyStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) noexcept {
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
    // A target beyond the end is accepted; Left() is then 0, so a read gives no bytes and S_FALSE.
    FPosition = static_cast<uint64_t>(target);
    if (position) position->QuadPart = FPosition;
    return S_OK;
  });
}

HRESULT TReadOnlyStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                ULARGE_INTEGER* written) noexcept {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!target) return STG_E_INVALIDPOINTER;
  return ComEntry([&]() -> HRESULT {
    uint64_t todo = std::min<uint64_t>(count.QuadPart, Left());
    // Empty when nothing is left to copy, in which case the loop below does not run.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(todo, 64 << 10)));
    uint64_t readTotal = 0, writtenTotal = 0;
    HRESULT hr = S_OK;
    while (todo > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(todo, buffer.size()));
      const size_t got = ReadAt(FPosition, buffer.data(), want);
      FPosition += got;
      readTotal += got;
      ULONG wrote = 0;
      if (got) hr = target->Write(buffer.data(), static_cast<ULONG>(got), &wrote);
      writtenTotal += wrote;
      if (got < want) hr = STG_E_READFAULT;
      // A target that takes fewer bytes than offered ends the copy with its own result code; the
      // position has still moved past all bytes read.
      if (FAILED(hr) || wrote < got) break;
      todo -= got;
    }
    // The totals are reported after a failed copy too, and may differ from each other.
    if (read) read->QuadPart = readTotal;
    if (written) written->QuadPart = writtenTotal;
    return hr;
  });
}

HRESULT TReadOnlyStream::Stat(STATSTG* stat, DWORD) noexcept {
  if (!stat) return STG_E_INVALIDPOINTER;
  ZeroMemory(stat, sizeof *stat);
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = FSize;
  stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
  return S_OK;
}

HRESULT TReadOnlyStream::Clone(IStream** clone) noexcept {
  if (!clone) return STG_E_INVALIDPOINTER;
  *clone = nullptr;
  return ComEntry([&] {
    Microsoft::WRL::ComPtr<TReadOnlyStream> copy = NewClone();
    // The clone starts at the current position; from then on the two move independently.
    copy->FPosition = FPosition;
    *clone = copy.Detach();
    return S_OK;
  });
}

}  // namespace foliant::flashhost
