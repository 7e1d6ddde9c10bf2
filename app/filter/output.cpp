/*
 * Passes bytes straight on, keeping errno when a write fails.
 */
#include "output.h"

#include <cerrno>

#include "io.h"

namespace lumvik::filter {

bool DescriptorOutput::Put(std::string_view bytes) {
  return WriteAll(fd_, bytes) || Fail(errno);
}

}  // namespace lumvik::filter
