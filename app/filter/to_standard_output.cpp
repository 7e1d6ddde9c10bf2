#include "to_standard_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "output.h"
#include "report.h"
#include "stream_conversion.h"

namespace lumvik::filter {

namespace {

std::string Shown(const std::string& name) {
  return name == "-" ? std::string(kStandardInput) : name;
}

// Why an input with this status, read on from position, cannot go into the
// output; nullptr when it can. As cat, a regular file that is the output
// would be read while it grows: only an empty one, or one read to its end,
// may be both.
const char* Refusal(const struct stat& input, off_t position,
                    const std::optional<struct stat>& output) {
  if (S_ISDIR(input.st_mode)) return std::strerror(EISDIR);
  if (output && S_ISREG(input.st_mode) && input.st_dev == output->st_dev &&
      input.st_ino == output->st_ino && position < input.st_size)
    return "input file is output file";
  return nullptr;
}

bool Refused(const std::string& name, const struct stat& input, off_t position,
             const std::optional<struct stat>& output) {
  const char* refusal = Refusal(input, position, output);
  if (refusal != nullptr) ReportError(Shown(name), refusal);
  return refusal != nullptr;
}

// What can be told of an input without opening it.
bool Acceptable(const std::string& name,
                const std::optional<struct stat>& output) {
  struct stat info;
  const bool standard = name == "-";
  if ((standard ? ::fstat(STDIN_FILENO, &info) : ::stat(name.c_str(), &info)) !=
          0 ||
      (!standard && ::access(name.c_str(), R_OK) != 0)) {
    ReportError(Shown(name), errno);
    return false;
  }
  return !Refused(name, info, standard ? ::lseek(STDIN_FILENO, 0, SEEK_CUR) : 0,
                  output);
}

void Close(const std::string& name, int fd) {
  if (name != "-") ::close(fd);
}

// The input open, or -1 after naming its error.
int Open(const std::string& name, const std::optional<struct stat>& output) {
  const int fd =
      name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    ReportError(Shown(name), errno);
  } else if (!Refused(name, info, ::lseek(fd, 0, SEEK_CUR), output)) {
    return fd;
  }
  if (fd >= 0) Close(name, fd);
  return -1;
}

}  // namespace

int ConvertToStandardOutput(const std::vector<std::string>& names,
                            const Options& options) {
  std::optional<struct stat> output;
  if (struct stat info; ::fstat(STDOUT_FILENO, &info) == 0) output = info;
  bool acceptable = true;
  for (const std::string& name : names) acceptable &= Acceptable(name, output);
  if (!acceptable) return 1;

  DescriptorOutput out(STDOUT_FILENO, std::string(kStandardOutput));
  StreamConversion conversion(options, out);
  bool allDone = true;
  for (const std::string& name : names) {
    const int fd = Open(name, output);
    if (fd < 0) {
      allDone = false;
      continue;
    }
    const InputEnd end = conversion.Add(fd, Shown(name));
    Close(name, fd);
    if (end == InputEnd::kStopped) return 1;
    allDone &= end == InputEnd::kDone;
  }
  return conversion.Finish() && allDone ? 0 : 1;
}

}  // namespace lumvik::filter
