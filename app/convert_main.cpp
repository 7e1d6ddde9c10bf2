// lumvik-convert: the clipboard conversion as a filter on files or stdin.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "conversion.h"
#include "lumvik_identity.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: lumvik-convert [OPTION]... [FILE]...\n"
    "Write \"&nbsp;\" in place of the space after every one-character word\n"
    "of the FILEs (or of standard input when there are none, or for a FILE\n"
    "of -), so that a browser never ends a line with such a word. A dash or\n"
    "bar standing alone is tied to the word before it instead. The lines are\n"
    "joined into one, and the result is printed.\n"
    "\n"
    "HTML markup passes as it stands: tags, attributes, comments, and the\n"
    "content of pre, code, kbd, samp, textarea, script and style, with their\n"
    "line breaks. A tag or comment that does not close within 64 KiB is text.\n"
    "\n"
    "  --plain         take the text as plain text: no markup is recognised\n"
    "                    printf 'a <b i c\\n' | lumvik-convert --plain\n"
    "  --keep-lines    keep the text's own lines; a one-character word at a\n"
    "                  line's end is tied to the next line, joining the two\n"
    "                    lumvik-convert --keep-lines page.html >out.html\n"
    "  -i, --in-place  convert each FILE and replace it; a file that the\n"
    "                  conversion leaves unchanged is not rewritten\n"
    "                    lumvik-convert -i --keep-lines site/*.html\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file could not be read or written,\n"
    "2 for a wrong option.\n";

// Blocks small enough that the input, the joined text and the output stay
// in the cache together.
constexpr std::size_t kBlock = 1 << 15;

void Complain(const std::string& what, const char* why) {
  std::fprintf(stderr, "lumvik-convert: %s: %s\n", what.c_str(), why);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// Reads up to size bytes; -1 on an error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

// Where the converted text goes: a file descriptor, and, for a file edited
// in place, a second reading of the original to tell whether it changed.
struct Sink {
  explicit Sink(int out, int originalIn = -1) : fd(out), original(originalIn) {}

  int fd;
  int original;
  bool changed = false;
  std::string compare;

  bool Put(std::string_view bytes) {
    if (original >= 0 && !changed) {
      compare.resize(bytes.size());
      std::size_t have = 0;
      while (have < bytes.size()) {
        const ssize_t got =
            ReadSome(original, compare.data() + have, bytes.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
      }
      changed = have < bytes.size() ||
                std::memcmp(compare.data(), bytes.data(), have) != 0;
    }
    return WriteAll(fd, bytes);
  }

  // After the last byte: the original must hold no more.
  void End() {
    char byte;
    if (original >= 0 && !changed) changed = ReadSome(original, &byte, 1) != 0;
  }
};

enum class Failure { kNone, kRead, kWrite };

// More threads gained nothing on 16 MiB of prose; a part of 64 KiB is read
// and converted within one core's cache.
constexpr unsigned kThreads = 4;
constexpr std::size_t kPart = 1 << 16;
// Below this, starting the threads costs more than they gain.
constexpr off_t kInPartsFrom = 2 << 20;

// Converts what is left of a long regular file in parts on threads, when
// there are cores for them; after it, the file is read on, as it may have
// grown.
Failure ConvertFileInParts(int fd,
                           std::unique_ptr<lumvik::Converter>& converter,
                           Sink& sink, std::string& out, bool& wrote) {
  const unsigned threads =
      std::min(std::thread::hardware_concurrency(), kThreads);
  struct stat info;
  if (threads < 2 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    return Failure::kNone;
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  if (start < 0 || info.st_size - start < kInPartsFrom) return Failure::kNone;
  const auto size = static_cast<std::uint64_t>(info.st_size - start);
  if (!sink.Put(out)) return Failure::kWrite;
  out.clear();
  const lumvik::ReadAt read = [fd, start](char* buffer, std::size_t length,
                                          std::uint64_t offset) {
    ssize_t got;
    do {
      got = ::pread(fd, buffer, length, start + static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return static_cast<std::int64_t>(got);
  };
  const lumvik::WriteOut write = [&](std::string_view bytes) {
    wrote |= !bytes.empty();
    return sink.Put(bytes);
  };
  switch (
      lumvik::ConvertInParts(converter, size, read, write, threads, kPart)) {
    case lumvik::PartsEnd::kDone:
      break;
    case lumvik::PartsEnd::kReadError:
      return Failure::kRead;
    case lumvik::PartsEnd::kWriteError:
      return Failure::kWrite;
  }
  return ::lseek(fd, start + static_cast<off_t>(size), SEEK_SET) < 0
             ? Failure::kRead
             : Failure::kNone;
}

// Converts the text from the given inputs into the sink.
Failure Convert(const std::vector<int>& inputs, const lumvik::Options& options,
                Sink& sink) {
  const bool join = options.lineBreaks == lumvik::LineBreaks::kJoin;
  auto converter = std::make_unique<lumvik::Converter>(options);
  std::string block(kBlock, '\0');
  std::string out;
  bool wrote = false;
  for (const int fd : inputs) {
    const Failure failure = ConvertFileInParts(fd, converter, sink, out, wrote);
    if (failure != Failure::kNone) return failure;
    ssize_t got;
    while ((got = ReadSome(fd, block.data(), block.size())) > 0) {
      converter->Feed({block.data(), static_cast<std::size_t>(got)}, out);
      wrote |= !out.empty();
      if (out.size() >= kBlock) {
        if (!sink.Put(out)) return Failure::kWrite;
        out.clear();
      }
    }
    if (got < 0) return Failure::kRead;
    // Joined, each file ends a line, also without a final line break; not
    // inside an element that keeps its line breaks, whose content it would
    // lengthen at every run.
    if (join && !converter->InRawElement()) converter->Feed("\n", out);
  }
  const bool inRaw = converter->InRawElement();
  converter->Finish(out);
  wrote |= !out.empty();
  if (join && wrote && !inRaw) out += '\n';
  if (!sink.Put(out)) return Failure::kWrite;
  sink.End();
  return Failure::kNone;
}

// Converts one file and replaces it through a new file in its folder;
// nothing is replaced on any error.
bool ConvertInPlace(const std::string& name, const lumvik::Options& options) {
  char resolved[PATH_MAX];
  if (::realpath(name.c_str(), resolved) == nullptr) {
    Complain(name, std::strerror(errno));
    return false;
  }
  const std::string path = resolved;
  const int input = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (input < 0 || ::fstat(input, &info) != 0 || !S_ISREG(info.st_mode)) {
    Complain(name, input < 0 || errno != 0 ? std::strerror(errno)
                                           : "not a regular file");
    if (input >= 0) ::close(input);
    return false;
  }
  const int original = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::string temporary = folder + ".lumvik-convert.XXXXXX";
  const int output = original < 0 ? -1 : ::mkstemp(temporary.data());
  if (output < 0) {
    Complain(name, std::strerror(errno));
    ::close(input);
    if (original >= 0) ::close(original);
    return false;
  }
  Sink sink(output, original);
  const Failure failure = Convert({input}, options, sink);
  const int error = errno;
  ::close(input);
  ::close(original);
  const char* why = failure == Failure::kRead    ? std::strerror(error)
                    : failure == Failure::kWrite ? "write error"
                                                 : nullptr;
  if (why == nullptr && sink.changed &&
      (::fchmod(output, info.st_mode & 07777) != 0 ||
       (::fchown(output, info.st_uid, info.st_gid) != 0 && errno != EPERM) ||
       ::fsync(output) != 0))
    why = std::strerror(errno);
  if (::close(output) != 0 && why == nullptr) why = std::strerror(errno);
  if (why == nullptr && sink.changed &&
      ::rename(temporary.c_str(), path.c_str()) != 0)
    why = std::strerror(errno);
  if (why != nullptr || !sink.changed) ::unlink(temporary.c_str());
  if (why != nullptr) Complain(name, why);
  return why == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe must show as a write error, not as a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> names;
  lumvik::Options options;
  bool inPlace = false;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "--plain") {
      options.markup = false;
    } else if (arg == "--keep-lines") {
      options.lineBreaks = lumvik::LineBreaks::kKeep;
    } else if (arg == "-i" || arg == "--in-place") {
      inPlace = true;
    } else if (arg == "--help") {
      return WriteAll(STDOUT_FILENO, kUsage) ? 0 : 1;
    } else if (arg == "--version") {
      return WriteAll(STDOUT_FILENO, "lumvik-convert " LUMVIK_VERSION "\n") ? 0
                                                                            : 1;
    } else {
      Complain(arg, "unknown option (see --help)");
      return 2;
    }
  }

  if (inPlace) {
    if (names.empty()) {
      Complain("--in-place", "no FILE given (see --help)");
      return 2;
    }
    bool allDone = true;
    for (const std::string& name : names) {
      if (name == "-") {
        Complain(name, "standard input cannot be replaced");
        allDone = false;
      } else {
        allDone &= ConvertInPlace(name, options);
      }
    }
    return allDone ? 0 : 1;
  }

  if (names.empty()) names.push_back("-");
  // Every file is opened before anything is written: a missing file gives
  // an error, never a result that silently lacks its text.
  std::vector<int> inputs;
  for (const std::string& name : names) {
    if (name == "-") {
      inputs.push_back(STDIN_FILENO);
      continue;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      Complain(name, fd < 0 ? std::strerror(errno) : std::strerror(EISDIR));
      return 1;
    }
    inputs.push_back(fd);
  }
  Sink sink(STDOUT_FILENO);
  switch (Convert(inputs, options, sink)) {
    case Failure::kNone:
      return 0;
    case Failure::kRead:
      Complain("read error", std::strerror(errno));
      return 1;
    case Failure::kWrite:
      Complain("write error", std::strerror(errno));
      return 1;
  }
  return 1;
}
