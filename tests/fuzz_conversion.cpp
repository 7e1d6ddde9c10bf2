// libFuzzer entry: any bytes as a clipboard text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conversion_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string broken = lumvik::testing::BrokenProperty(
      {reinterpret_cast<const char*>(data), size});
  if (!broken.empty()) {
    std::fprintf(stderr, "property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
