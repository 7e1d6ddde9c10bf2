// libFuzzer entry: any bytes as a clipboard text, also fed in three blocks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::size_t first = size == 0 ? 0 : data[0] % (size + 1);
  const std::string broken = lumvik::testing::BrokenProperty(
      {reinterpret_cast<const char*>(data), size},
      {first, std::max(first, size / 2)});
  if (!broken.empty()) {
    std::fprintf(stderr, "property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
