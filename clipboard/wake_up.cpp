/*
 * Wakes a polling thread through an eventfd, whose counter folds several wake-ups into one until
 * Take reads it back to zero.
 */
#include "wake_up.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

WakeUp::WakeUp() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeUp::~WakeUp() {
  if (fd_ >= 0) close(fd_);
}

void WakeUp::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void WakeUp::Stop() {
  // Set before the wake-up, so that the woken thread sees it.
  stopped_ = true;
  Wake();
}

void WakeUp::Take() {
  uint64_t count;
  [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}
