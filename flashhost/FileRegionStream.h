#pragma once
// A read-only IStream over a region of a file opened for shared reading. It
// reads on demand, so it costs no memory for the bytes it serves and its
// first read does not wait for the rest. It holds the file open for as long
// as anyone holds the stream (or a clone of it).

#include <objidl.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/ReadOnlyFile.h"

namespace foliant::flashhost {

// A new stream at position 0 over Size bytes from Offset.
Microsoft::WRL::ComPtr<IStream> NewFileRegionStream(std::shared_ptr<const TReadOnlyFile> File,
                                                    uint64_t Offset, uint64_t Size);

// The whole of the named file (a narrow name, in the ANSI code page); null
// when it cannot be opened.
Microsoft::WRL::ComPtr<IStream> OpenFileStream(const std::string& FileName);

}  // namespace foliant::flashhost
