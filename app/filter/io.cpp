/*
 * Wraps the system calls so that a call interrupted by a signal is repeated and callers see only
 * real results. Reads may still come back short.
 */
#include "io.h"

#include <unistd.h>

#include <cerrno>

namespace lumvik::filter {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    // Nothing written, and no error: as coreutils, a full device.
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    // A write may take only a part: of 10 bytes with 4 taken, the last 6 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Leaves the descriptor's file position where it was.
ssize_t ReadSomeAt(int fd, char* buffer, std::size_t size, off_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, buffer, size, offset);
  } while (got < 0 && errno == EINTR);
  return got;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace lumvik::filter
