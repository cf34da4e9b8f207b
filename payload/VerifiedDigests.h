#pragma once
// The files whose payload digest has been checked and found right, each in
// the state it was in when checked. A reader asks before it digests a
// payload: a file still in a state found right needs no second pass over
// its items; a file changed in any way (another size, write time or file
// put in its place) is checked again. One table for the whole process,
// safe to use from any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "base/ReadOnlyFile.h"

namespace foliant::payload {

class TVerifiedDigests {
 public:
  static TVerifiedDigests& Instance();

  bool Contains(const TFileIdentity& Identity) const;

  // Records that the file in this state carries a right digest. Now is the
  // wall clock in the unit of TFileIdentity::WriteTime. A file written less
  // than kSettleTime before is not recorded: file systems keep write times
  // in steps (2 s on FAT, a clock tick elsewhere), so a second write within
  // the same step could change its bytes and leave its identity as it was.
  void Remember(const TFileIdentity& Identity, int64_t Now);

  static constexpr int64_t kSettleTime = 3'000'000'000;  // 3 s

 private:
  mutable std::mutex FLock;
  // One entry per file (volume, file number): the state last found right.
  std::map<std::pair<uint64_t, uint64_t>, TFileIdentity> FVerified;
};

// The wall clock in nanoseconds since 1970-01-01 UTC.
int64_t WallClockNow();

}  // namespace foliant::payload
