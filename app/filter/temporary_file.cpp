#include "temporary_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumvik::filter {

namespace {

// The temporary files there are: a signal may come while one is made or
// renamed, so both happen under the lock that the signal's thread takes.
struct Existing {
  std::mutex mutex;
  std::vector<std::string> paths;
};

// Never destroyed: the signal's thread may use it while the program exits.
Existing& existing() {
  static Existing* const files = new Existing;
  return *files;
}

void Forget(std::vector<std::string>& paths, const std::string& path) {
  paths.erase(std::find(paths.begin(), paths.end(), path));
}

[[noreturn]] void RemoveAndEnd(const sigset_t& signals) {
  int signal = SIGTERM;
  ::sigwait(&signals, &signal);
  Existing& files = existing();
  // Held to the end: nothing is made or renamed after the removal.
  files.mutex.lock();
  for (const std::string& path : files.paths) ::unlink(path.c_str());
  sigset_t taken;
  sigemptyset(&taken);
  sigaddset(&taken, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace

void TemporaryFile::RemoveOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // An ignored signal, as under nohup, stays ignored.
    struct sigaction action;
    if (::sigaction(signal, nullptr, &action) == 0 &&
        action.sa_handler != SIG_IGN)
      sigaddset(&signals, signal);
  }
  if (sigisemptyset(&signals)) return;
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    std::thread([signals] { RemoveAndEnd(signals); }).detach();
  } catch (const std::system_error&) {
    // Without the thread, a signal ends the program as it would anyway.
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

TemporaryFile::~TemporaryFile() {
  if (path_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  Existing& files = existing();
  const std::lock_guard<std::mutex> lock(files.mutex);
  ::unlink(path_.c_str());
  Forget(files.paths, path_);
}

bool TemporaryFile::Create(const std::string& folder) {
  std::string path = folder + ".lumvik-convert.XXXXXX";
  Existing& files = existing();
  const std::lock_guard<std::mutex> lock(files.mutex);
  files.paths.reserve(files.paths.size() + 1);
  fd_ = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  path_ = std::move(path);
  files.paths.push_back(path_);
  return true;
}

bool TemporaryFile::Replace(const std::string& path) {
  const int fd = fd_;
  fd_ = -1;
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  if (::close(fd) != 0) return false;
  Existing& files = existing();
  const std::lock_guard<std::mutex> lock(files.mutex);
  if (::rename(path_.c_str(), path.c_str()) != 0) return false;
  Forget(files.paths, path_);
  path_.clear();
  return true;
}

}  // namespace lumvik::filter
