#include "in_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

#include "file_attributes.h"
#include "io.h"
#include "replacing_output.h"
#include "report.h"
#include "stream_conversion.h"

namespace lumvik::filter {

namespace {

constexpr std::string_view kNotRegular = "not a regular file";

// The file behind name, symbolic links followed; empty with errno set.
std::string RealPath(const std::string& name) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(
      ::realpath(name.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool Replace(const std::string& name, const std::string& path,
             const Options& options) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    ReportError(name, errno);
    return false;
  }
  // Neither opened nor read: a FIFO would block, a device may not be a
  // file at all.
  if (!S_ISREG(info.st_mode)) {
    ReportError(name, kNotRegular);
    return false;
  }
  // Should a FIFO or a symbolic link have taken the file's place since,
  // neither blocking nor followed: the file read is the one replaced.
  const Descriptor original(::open(
      path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (original.get() < 0 || ::fstat(original.get(), &info) != 0) {
    ReportError(name, errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    ReportError(name, kNotRegular);
    return false;
  }
  ReplacingOutput output(original.get(), path.substr(0, path.rfind('/') + 1),
                         name);
  StreamConversion conversion(options, output);
  if (conversion.Add(original.get(), name) != InputEnd::kDone ||
      !conversion.Finish())
    return false;
  if (!output.End()) {
    ReportError(name, output.error());
    return false;
  }
  if (output.changed() &&
      (!CopyAttributes(original.get(), info, output.replacement().fd()) ||
       !output.replacement().Replace(path))) {
    ReportError(name, errno);
    return false;
  }
  return true;
}

}  // namespace

bool ConvertInPlace(const std::string& name, const Options& options) {
  try {
    const std::string path = RealPath(name);
    if (path.empty()) {
      ReportError(name, errno);
      return false;
    }
    return Replace(name, path, options);
  } catch (const std::bad_alloc&) {
    ReportError(name, ENOMEM);
    return false;
  }
}

}  // namespace lumvik::filter
