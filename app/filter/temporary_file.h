// A new file beside the one it is to replace. It is removed again unless it
// takes that file's place, also when SIGINT, SIGTERM or SIGHUP ends the
// program once RemoveOnSignals has run.
#pragma once

#include <string>

namespace lumvik::filter {

class TemporaryFile {
 public:
  // Blocks those signals, not ignored, in this thread and in every thread
  // it starts later, and starts a thread that waits for them: it removes
  // the temporary files there are and ends the program by the signal.
  // Called before any other thread starts.
  static void RemoveOnSignals();

  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Creates it in folder (which ends in '/'), open for writing, readable by
  // its owner only; false with errno set.
  bool Create(const std::string& folder);
  bool created() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Brings it to the disk and renames it to path; false with errno set,
  // when it is removed with this object.
  bool Replace(const std::string& path);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace lumvik::filter
