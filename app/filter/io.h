// Reading and writing a file descriptor whole, through interruptions.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace lumvik::filter {

// Writes all of bytes; false with errno set on an error.
bool WriteAll(int fd, std::string_view bytes);

// Reads up to size bytes, at the file's position or at offset: how many, 0
// at the end; -1 with errno set on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);
ssize_t ReadSomeAt(int fd, char* buffer, std::size_t size, off_t offset);

// An open file descriptor, closed with its owner.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace lumvik::filter
