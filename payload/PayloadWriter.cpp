/*
 * Streams items straight to the output and keeps only their sizes and a running digest, so that
 * the tail can follow once the items are out. FCurrent guards the order of BeginItem, Write and
 * EndItem; Finish comes last, once.
 */
#include "payload/PayloadWriter.h"

#include "base/Errors.h"
#include "payload/PayloadFormat.h"

namespace foliant::payload {

using namespace payload;

TPayloadWriter::TPayloadWriter(TStream& out, bool withDigest)
    : FOut(out), FWithDigest(withDigest), FFileStart(out.Position()) {}

bool TPayloadWriter::Fits(int64_t bytes) const {
  // The extra entry is for the item that is not yet in FSizes.
  const int64_t entries = static_cast<int64_t>(FSizes.size()) + 1;
  const int64_t total = FFileStart + FItemBytes + bytes + 4 * entries + kTailSize +
                        (FWithDigest ? kDigestSize : 0);
  return bytes >= 0 && total <= kMaxFileSize;
}

void TPayloadWriter::BeginItem() {
  if (FCurrent >= 0) throw Exception("item already open");
  FCurrent = 0;
}

void TPayloadWriter::Write(const void* data, size_t size) {
  if (FCurrent < 0) throw Exception("no item open");
  // FItemBytes leaves out the open item, so its bytes so far are added here. Refusing before the
  // write keeps stream, digest and count in step.
  if (!Fits(FCurrent + static_cast<int64_t>(size)))
    throw Exception("the book would reach 2 GiB");
  FOut.WriteBuffer(data, size);
  if (FWithDigest) FDigester.Update(data, size);
  FCurrent += static_cast<int64_t>(size);
}

void TPayloadWriter::EndItem() {
  if (FCurrent < 0) throw Exception("no item open");
  FSizes.push_back(static_cast<int32_t>(FCurrent));
  FItemBytes += FCurrent;
  FCurrent = -1;
}

int64_t TPayloadWriter::Finish() {
  if (FCurrent >= 0) EndItem();
  if (FWithDigest) FDigest = FDigester.Final();
  const std::vector<uint8_t> tail = BuildPayloadTail(FSizes, FWithDigest, FDigest);
  FOut.WriteBuffer(tail.data(), tail.size());
  return PayloadLength(FSizes, FWithDigest);
}

std::string BuildDirectoryText(const std::vector<std::string>& names) {
  std::string text;
  // Numbers start at 1 because item 0 is the directory itself: names a and b give a=1 and b=2.
  for (size_t i = 0; i < names.size(); ++i) text += names[i] + "=" + std::to_string(i + 1) + "\r\n";
  return text;
}

}  // namespace foliant::payload
