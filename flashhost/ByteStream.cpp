/*
 * Presents a block of memory as an IStream without copying it. TByteStream supplies the bytes and
 * the clones, while TReadOnlyStream is told the size.
 */
#include "flashhost/ByteStream.h"

#include <cstring>

#include "base/ComAdopt.h"
#include "flashhost/ReadOnlyStream.h"

namespace foliant::flashhost {
namespace {

class TByteStream final : public TReadOnlyStream {
 public:
  TByteStream(const uint8_t* data, uint64_t size, std::shared_ptr<const void> keepAlive)
      : TReadOnlyStream(size), FData(data), FKeepAlive(std::move(keepAlive)) {}

 private:
  size_t ReadAt(uint64_t Position, void* Buffer, size_t Count) override {
    // Position + Count must already lie within Size().
    std::memcpy(Buffer, FData + Position, Count);
    return Count;
  }
  Microsoft::WRL::ComPtr<TReadOnlyStream> NewClone() const override {
    // The clone reads the same block and becomes one more owner of FKeepAlive.
    return AdoptNew<TReadOnlyStream>(new TByteStream(FData, Size(), FKeepAlive));
  }

  const uint8_t* FData;
  // Never read; holding it keeps FData valid.
  std::shared_ptr<const void> FKeepAlive;
};

}  // namespace

Microsoft::WRL::ComPtr<IStream> NewByteStream(const uint8_t* Data, uint64_t Size,
                                              std::shared_ptr<const void> KeepAlive) {
  return AdoptNew<IStream>(new TByteStream(Data, Size, std::move(KeepAlive)));
}

}  // namespace foliant::flashhost
