// The stream over bytes in memory keeps them alive exactly as long as it and
// its clones live.
#include "flashhost/ByteStream.h"

#include <windows.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace foliant::flashhost {
namespace {

using Microsoft::WRL::ComPtr;

TEST(ByteStream, KeepsItsBytesAliveUntilItsLastReferenceGoes) {
  auto bytes = std::make_shared<const std::string>("some-bytes");
  const std::weak_ptr<const std::string> watch = bytes;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
  const uint64_t size = bytes->size();
  ComPtr<IStream> stream = NewByteStream(data, size, std::move(bytes));
  ComPtr<IStream> clone;
  ASSERT_EQ(stream->Clone(&clone), S_OK);
  EXPECT_EQ(stream.Reset(), 0u);
  char read[4] = {};
  ULONG got = 0;
  ASSERT_EQ(clone->Read(read, sizeof read, &got), S_OK);
  EXPECT_EQ(std::string(read, got), "some");
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(clone.Reset(), 0u);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace foliant::flashhost
