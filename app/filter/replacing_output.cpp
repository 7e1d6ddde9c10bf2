/*
 * Compares converted bytes with the original as they arrive, while same_ counts the matching
 * prefix. At the first difference Diverge creates the replacement and copies that prefix into it;
 * later Put calls only append. End must follow the last Put, as a text that merely stops early
 * shows no difference until then.
 */
#include "replacing_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io.h"

namespace lumvik::filter {

namespace {

constexpr std::size_t kBuffer = 1 << 16;

}  // namespace

ReplacingOutput::ReplacingOutput(int original, std::string folder,
                                 std::string name)
    : Output(std::move(name)),
      original_(original),
      folder_(std::move(folder)),
      buffer_(kBuffer, '\0') {}

bool ReplacingOutput::Put(std::string_view bytes) {
  if (!changed()) {
    std::size_t same = 0;
    if (!CountSame(bytes, same)) return false;
    // Counted before Diverge, which copies exactly same_ bytes.
    same_ += same;
    if (same == bytes.size()) return true;
    if (!Diverge()) return false;
    bytes.remove_prefix(same);
  }
  return WriteAll(replacement_.fd(), bytes) || Fail(errno);
}

bool ReplacingOutput::End() {
  if (changed()) return true;
  char byte;
  const ssize_t got =
      ReadSomeAt(original_, &byte, 1, static_cast<off_t>(same_));
  if (got < 0) return Fail(errno);
  return got == 0 || Diverge();
}

bool ReplacingOutput::CountSame(std::string_view bytes, std::size_t& same) {
  while (same < bytes.size()) {
    const std::size_t want = std::min(bytes.size() - same, buffer_.size());
    // Read by offset, because the conversion reads the same descriptor through its file position.
    const ssize_t got = ReadSomeAt(original_, buffer_.data(), want,
                                   static_cast<off_t>(same_ + same));
    if (got < 0) return Fail(errno);
    const auto length = static_cast<std::size_t>(got);
    // A chunk that differs anywhere counts as wholly different: if 50 bytes read at once differ at
    // the twentieth, same stays 0 and Put writes all 50 after the prefix. Length 0 means that the
    // original has ended.
    if (length == 0 ||
        std::memcmp(buffer_.data(), bytes.data() + same, length) != 0)
      break;
    same += length;
  }
  return true;
}

bool ReplacingOutput::Diverge() {
  if (!replacement_.Create(folder_)) return Fail(errno);
  for (std::uint64_t at = 0; at < same_;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(same_ - at, kBuffer));
    const ssize_t got =
        ReadSomeAt(original_, buffer_.data(), want, static_cast<off_t>(at));
    if (got < 0) return Fail(errno);
    // The file was cut short while it was read.
    if (got == 0) return Fail(EIO);
    if (!WriteAll(replacement_.fd(),
                  {buffer_.data(), static_cast<std::size_t>(got)}))
      return Fail(errno);
    at += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace lumvik::filter
