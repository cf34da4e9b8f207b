/*
 * Serves part of an open file as an IStream. TFileRegionStream turns stream positions into file
 * positions for each read, and its clones share one open file. OpenFileStream treats a whole file
 * as a region starting at 0.
 */
#include "flashhost/FileRegionStream.h"

#include "base/ComAdopt.h"
#include "flashhost/ReadOnlyStream.h"

namespace foliant::flashhost {
namespace {

class TFileRegionStream final : public TReadOnlyStream {
 public:
  TFileRegionStream(std::shared_ptr<const TReadOnlyFile> file, uint64_t offset, uint64_t size)
      : TReadOnlyStream(size), FFile(std::move(file)), FOffset(offset) {}

 private:
  // A file that ends inside the region gives fewer bytes: a read fault.
  size_t ReadAt(uint64_t Position, void* Buffer, size_t Count) override {
    // With FOffset 5, stream position 2 reads from file position 7.
    return FFile->ReadAt(static_cast<int64_t>(FOffset + Position), Buffer, Count);
  }
  // Shares the open file.
  Microsoft::WRL::ComPtr<TReadOnlyStream> NewClone() const override {
    return AdoptNew<TReadOnlyStream>(new TFileRegionStream(FFile, FOffset, Size()));
  }

  std::shared_ptr<const TReadOnlyFile> FFile;
  uint64_t FOffset;
};

}  // namespace

Microsoft::WRL::ComPtr<IStream> NewFileRegionStream(std::shared_ptr<const TReadOnlyFile> File,
                                                    uint64_t Offset, uint64_t Size) {
  return AdoptNew<IStream>(new TFileRegionStream(std::move(File), Offset, Size));
}

Microsoft::WRL::ComPtr<IStream> OpenFileStream(const std::string& FileName) {
  std::shared_ptr<const TReadOnlyFile> file = TReadOnlyFile::Open(FileName);
  if (!file) return nullptr;
  // Taken before the call below, whose std::move may empty file before another argument is
  // evaluated. The size is fixed here, so bytes appended later are not served.
  const int64_t size = file->Size();
  return NewFileRegionStream(std::move(file), 0, static_cast<uint64_t>(size));
}

}  // namespace foliant::flashhost
