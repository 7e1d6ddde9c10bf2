/*
 * Picks, once per run, the widest instruction set that the build and the processor allow, and
 * passes every call to the kernel for it.
 */
#include "detail/block_classes.h"

namespace lumvik::detail {

namespace {

using Kernel = void (*)(const char*, std::size_t, bool, BlockClasses*);

InstructionSet Best() {
#if defined(LUMVIK_PORTABLE_CLASSIFY)
  return InstructionSet::kPortable;
#elif defined(__x86_64__)
#if !defined(LUMVIK_FORCE_SSE2) && !defined(LUMVIK_FORCE_AVX2)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    return InstructionSet::kAvx512;
#endif
#if !defined(LUMVIK_FORCE_SSE2)
  // Under LUMVIK_FORCE_AVX2 only the AVX-512 test is compiled out: a processor without AVX2 still
  // falls through to SSE2.
  if (__builtin_cpu_supports("avx2")) return InstructionSet::kAvx2;
#endif
  // SSE2 is part of x86-64 itself, so it needs no test.
  return InstructionSet::kSse2;
#else
  return InstructionSet::kPortable;
#endif
}

Kernel KernelOf(InstructionSet set) {
  switch (set) {
#if defined(__x86_64__)
    case InstructionSet::kAvx512:
      return &ClassifyBlocksAvx512;
    case InstructionSet::kAvx2:
      return &ClassifyBlocksAvx2;
    case InstructionSet::kSse2:
      return &ClassifyBlocksSse2;
#endif
    default:
      return &ClassifyBlocksPortable;
  }
}

}  // namespace

InstructionSet ChosenInstructionSet() {
  static const InstructionSet chosen = Best();
  return chosen;
}

void ClassifyBlocks(const char* bytes, std::size_t count, bool markup,
                    BlockClasses* classes) {
  // Looked up by the first call, once even when threads race; later calls only go through the
  // pointer.
  static const Kernel kernel = KernelOf(ChosenInstructionSet());
  kernel(bytes, count, markup, classes);
}

}  // namespace lumvik::detail
