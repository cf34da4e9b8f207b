/*
 * Keeps the last verified state of each file in a mutex-guarded map, filled by Remember and
 * consulted by Contains.
 */
#include "payload/VerifiedDigests.h"

#include <chrono>

namespace foliant::payload {

TVerifiedDigests& TVerifiedDigests::Instance() {
  static TVerifiedDigests verified;
  return verified;
}

bool TVerifiedDigests::Contains(const TFileIdentity& Identity) const {
  const std::lock_guard<std::mutex> hold(FLock);
  const auto found = FVerified.find({Identity.Volume, Identity.FileId});
  // The key finds the file, the comparison its state: a changed write time is a miss.
  return found != FVerified.end() && found->second == Identity;
}

void TVerifiedDigests::Remember(const TFileIdentity& Identity, int64_t Now) {
  // A write time ahead of Now gives a negative age and is not recorded either.
  if (Now - Identity.WriteTime < kSettleTime) return;
  const std::lock_guard<std::mutex> hold(FLock);
  FVerified[{Identity.Volume, Identity.FileId}] = Identity;
}

int64_t WallClockNow() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace foliant::payload
