#pragma once
// A read-only IStream over bytes in memory. It keeps its bytes alive through
// KeepAlive for as long as anyone holds the stream, so a binding callback may
// read it after the source of the bytes has gone.

#include <objidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

namespace foliant::flashhost {

// A new stream at position 0.
Microsoft::WRL::ComPtr<IStream> NewByteStream(const uint8_t* Data, uint64_t Size,
                                              std::shared_ptr<const void> KeepAlive);

}  // namespace foliant::flashhost
