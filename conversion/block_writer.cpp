#include "detail/block_writer.h"

#include "detail/block_classes.h"

namespace lumvik::detail {

namespace {

bool Supported() {
#if defined(__x86_64__)
  // With the blocks classified by AVX-512, as the builds that ask for less
  // write them as any other processor.
  return ChosenInstructionSet() == InstructionSet::kAvx512 &&
         __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

}  // namespace

bool WritesBlocksAtOnce() {
  static const bool supported = Supported();
  return supported;
}

}  // namespace lumvik::detail
