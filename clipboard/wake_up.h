// Wakes a backend's thread that waits in poll(): any thread may wake it or
// tell it to stop; the waiting thread polls fd() and takes the wake-up.
#pragma once

#include <atomic>

class WakeUp {
 public:
  WakeUp();
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  // False when the system gave no descriptor.
  bool Valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // From any thread.
  void Wake();
  void Stop();
  bool Stopped() const { return stopped_; }
  // On the waiting thread, once fd() is readable: readies the next wait.
  void Take();

 private:
  int fd_;
  std::atomic<bool> stopped_{false};
};
