// The stream over a region of a file: what the control reads, where it seeks,
// and that the file stays open to others while the stream lives.
#include "flashhost/FileRegionStream.h"

#include <windows.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/testing/FileContents.h"
#include "base/testing/FileContents.h"

namespace foliant::flashhost {
namespace {

using Microsoft::WRL::ComPtr;
using foliant::testing::TTempFile;

const std::string kFile = "0123456789abcdefghij";

ComPtr<IStream> Region(const TTempFile& file, uint64_t offset, uint64_t size) {
  return NewFileRegionStream(TReadOnlyFile::Open(file.Path()), offset, size);
}

std::string ReadSome(IStream* stream, ULONG count, HRESULT* result = nullptr) {
  std::string bytes(count, '\0');
  ULONG got = 12345;
  const HRESULT hr = stream->Read(bytes.data(), count, &got);
  if (result) *result = hr;
  bytes.resize(got);
  return bytes;
}

HRESULT SeekTo(IStream* stream, int64_t move, DWORD origin, uint64_t* position = nullptr) {
  LARGE_INTEGER by;
  by.QuadPart = move;
  ULARGE_INTEGER at{};
  const HRESULT hr = stream->Seek(by, origin, &at);
  if (position) *position = at.QuadPart;
  return hr;
}

// Region "56789abcde" of the file: every read stays inside it.
TEST(FileRegionStream, ReadsAndSeeksWithinItsRegion) {
  TTempFile file(kFile, "region.bin");
  struct Case {
    int64_t move;
    DWORD origin;
    ULONG count;
    std::string bytes;
    HRESULT result;
  } cases[] = {
      {0, STREAM_SEEK_SET, 4, "5678", S_OK},
      {0, STREAM_SEEK_SET, 10, "56789abcde", S_OK},
      {0, STREAM_SEEK_SET, 64, "56789abcde", S_FALSE},
      {-3, STREAM_SEEK_END, 8, "cde", S_FALSE},
      {2, STREAM_SEEK_CUR, 3, "9ab", S_OK},  // every case starts at 2
      {12, STREAM_SEEK_SET, 4, "", S_FALSE},
  };
  for (const Case& c : cases) {
    ComPtr<IStream> stream = Region(file, 5, 10);
    ASSERT_TRUE(stream);
    ASSERT_EQ(SeekTo(stream.Get(), 2, STREAM_SEEK_SET), S_OK);
    ASSERT_EQ(SeekTo(stream.Get(), c.move, c.origin), S_OK) << c.bytes;
    HRESULT hr = S_OK;
    EXPECT_EQ(ReadSome(stream.Get(), c.count, &hr), c.bytes) << c.move << " " << c.origin;
    EXPECT_EQ(hr, c.result) << c.bytes;
  }

  ComPtr<IStream> stream = Region(file, 5, 10);
  EXPECT_EQ(SeekTo(stream.Get(), -1, STREAM_SEEK_SET), STG_E_INVALIDFUNCTION);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
  ULONG written = 7;
  EXPECT_EQ(stream->Write("x", 1, &written), STG_E_ACCESSDENIED);
  EXPECT_EQ(written, 0u);

  // A clone starts where its original stands and then reads on its own.
  EXPECT_EQ(ReadSome(stream.Get(), 3), "567");
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  EXPECT_EQ(ReadSome(clone.Get(), 3), "89a");
  EXPECT_EQ(ReadSome(stream.Get(), 3), "89a");
  stream.Reset();
  EXPECT_EQ(ReadSome(clone.Get(), 64), "bcde") << "the clone keeps the file open";

  // CopyTo hands the rest of the region on.
  ComPtr<IStream> target;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &target), S_OK);
  ComPtr<IStream> whole = Region(file, 5, 10);
  SeekTo(whole.Get(), 4, STREAM_SEEK_SET);
  ULARGE_INTEGER all, read{}, wrote{};
  all.QuadPart = ~0ull;
  ASSERT_EQ(whole->CopyTo(target.Get(), all, &read, &wrote), S_OK);
  EXPECT_EQ(read.QuadPart, 6u);
  EXPECT_EQ(wrote.QuadPart, 6u);
  SeekTo(target.Get(), 0, STREAM_SEEK_SET);
  EXPECT_EQ(ReadSome(target.Get(), 64), "9abcde");
}

// Reads go to the file when asked: others may write it meanwhile, and a file
// cut short inside the region is a read fault, not a short item.
TEST(FileRegionStream, ReadsTheFileOnDemandAndLeavesItOpenToOthers) {
  TTempFile file(kFile, "shared.bin");
  ComPtr<IStream> stream = Region(file, 5, 10);

  HANDLE writer = CreateFileA(file.Path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE) << "the stream's file stays open for writing by others";
  DWORD done = 0;
  SetFilePointer(writer, 5, nullptr, FILE_BEGIN);
  ASSERT_TRUE(WriteFile(writer, "FIVE", 4, &done, nullptr));
  EXPECT_EQ(ReadSome(stream.Get(), 6), "FIVE9a");

  SetFilePointer(writer, 12, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(writer));
  CloseHandle(writer);
  HRESULT hr = S_OK;
  EXPECT_EQ(ReadSome(stream.Get(), 4, &hr), "b");
  EXPECT_EQ(hr, STG_E_READFAULT);
}

// The file goes with the last of the stream and its clones.
TEST(FileRegionStream, LetsGoOfItsFileWithItsLastReference) {
  TTempFile file(kFile, "released.bin");
  std::shared_ptr<const TReadOnlyFile> open = TReadOnlyFile::Open(file.Path());
  const std::weak_ptr<const TReadOnlyFile> watch = open;
  ComPtr<IStream> stream = NewFileRegionStream(std::move(open), 5, 10);
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  EXPECT_EQ(stream.Reset(), 0u);
  EXPECT_FALSE(watch.expired()) << "the clone still reads it";
  EXPECT_EQ(clone.Reset(), 0u);
  EXPECT_TRUE(watch.expired());
}

TEST(FileRegionStream, OpenFileStreamServesTheWholeFile) {
  TTempFile file(kFile, "whole.bin");
  ComPtr<IStream> stream = OpenFileStream(file.Path());
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadSome(stream.Get(), 64), kFile);
  stream = OpenFileStream(file.Path() + ".missing");
  EXPECT_FALSE(stream);
}

}  // namespace
}  // namespace foliant::flashhost
