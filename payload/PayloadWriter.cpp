#include "payload/PayloadWriter.h"

#include "base/Errors.h"
#include "payload/PayloadFormat.h"

namespace foliant {

using namespace payload;

TPayloadWriter::TPayloadWriter(TStream& out, bool withDigest)
    : out_(out), withDigest_(withDigest), fileStart_(out.Position()) {}

bool TPayloadWriter::Fits(int64_t bytes) const {
  const int64_t entries = static_cast<int64_t>(sizes_.size()) + 1;
  const int64_t total = fileStart_ + itemBytes_ + bytes + 4 * entries + kTailSize +
                        (withDigest_ ? kDigestSize : 0);
  return bytes >= 0 && total <= kMaxFileSize;
}

void TPayloadWriter::BeginItem() {
  if (current_ >= 0) throw Exception("item already open");
  current_ = 0;
}

void TPayloadWriter::Write(const void* data, size_t size) {
  if (current_ < 0) throw Exception("no item open");
  if (!Fits(current_ + static_cast<int64_t>(size)))
    throw Exception("the book would reach 2 GiB");
  out_.WriteBuffer(data, size);
  if (withDigest_) digester_.Update(data, size);
  current_ += static_cast<int64_t>(size);
}

void TPayloadWriter::EndItem() {
  if (current_ < 0) throw Exception("no item open");
  sizes_.push_back(static_cast<int32_t>(current_));
  itemBytes_ += current_;
  current_ = -1;
}

int64_t TPayloadWriter::Finish() {
  if (current_ >= 0) EndItem();
  if (withDigest_) digest_ = digester_.Final();
  const std::vector<uint8_t> tail = BuildPayloadTail(sizes_, withDigest_, digest_);
  out_.WriteBuffer(tail.data(), tail.size());
  return PayloadLength(sizes_, withDigest_);
}

std::string BuildDirectoryText(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += names[i] + "=" + std::to_string(i + 1) + "\r\n";
  return text;
}

}  // namespace foliant
