#include "bitmap/Utils.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <mmintrin.h>
#define OV_X86 1
#endif

namespace foliant::bitmap {

int32_t RectWidth(const TRect& r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r.Right) - static_cast<uint32_t>(r.Left));
}

int32_t RectHeight(const TRect& r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r.Bottom) - static_cast<uint32_t>(r.Top));
}

bool RectEmpty(const TRect& r) {
  return int64_t{r.Right} - r.Left <= 0 || int64_t{r.Bottom} - r.Top <= 0;
}

bool MmxFromIdentification(bool identificationExists, uint32_t signature, uint32_t features) {
  const uint32_t family = (signature >> 8) & 0xF;
  return identificationExists && family >= 5 && (features & 0x800000) != 0;
}

namespace {

#ifdef OV_X86
// The identification instruction exists when bit 21 of the flags register
// can be toggled; the flags are restored afterwards.
bool IdentificationExists() {
  uintptr_t before = 0, after = 0;  // register-wide on both ABIs
  // The pushes step over the red zone below the stack pointer first.
  asm volatile(
#ifdef __x86_64__
      "sub $128, %%rsp\n\t"
#endif
      "pushf\n\t"
      "pushf\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor $0x200000, %1\n\t"
      "push %1\n\t"
      "popf\n\t"
      "pushf\n\t"
      "pop %1\n\t"
      "popf\n\t"
#ifdef __x86_64__
      "add $128, %%rsp\n\t"
#endif
      : "=&r"(before), "=&r"(after)
      :
      : "cc");
  return ((before ^ after) & 0x200000) != 0;
}

bool TestProcessorForMmx() {
  if (!IdentificationExists()) return false;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  return MmxFromIdentification(true, eax, edx);
}
#else
bool TestProcessorForMmx() { return false; }
#endif

}  // namespace

bool HasMmx() {
  // Asked during other units' start-up too, so kept in a function-local static.
  static const bool hasMmx = TestProcessorForMmx();
  return hasMmx;
}

namespace {
// Tested at start-up, before any window exists.
[[maybe_unused]] const bool kMmxTestedAtStartUp = HasMmx();
}  // namespace

void ClearMmxState() {
#ifdef OV_X86
  if (HasMmx()) _mm_empty();
#endif
}

}  // namespace foliant::bitmap
