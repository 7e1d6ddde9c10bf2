#include "file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace lumvik::filter {

namespace {

// The attribute in which Linux keeps a file's access ACL.
constexpr std::string_view kAccessAcl = "system.posix_acl_access";

// Fills into as the xattr calls fill a buffer: asked first with none for
// the size, then again while the buffer proves too small; false with errno
// set.
template <class Call>
bool ReadWhole(std::string& into, Call call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    into.resize(static_cast<std::size_t>(size));
    const ssize_t got = call(into.data(), into.size());
    if (got >= 0) {
      into.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Whether a failure to give an attribute says only that the file system or
// the user's rights do not allow it here.
bool NotAllowed(int error) {
  return error == ENOTSUP || error == EPERM || error == EACCES;
}

bool CopyExtendedAttributes(int from, int to) {
  std::string names;
  if (!ReadWhole(names, [from](char* buffer, std::size_t size) {
        return ::flistxattr(from, buffer, size);
      }))
    return NotAllowed(errno);
  std::string value;
  bool acl = false;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    acl |= name == kAccessAcl;
    if (!ReadWhole(value, [from, name](char* buffer, std::size_t size) {
          return ::fgetxattr(from, name, buffer, size);
        })) {
      // Gone meanwhile.
      if (errno == ENODATA) continue;
      return false;
    }
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0 &&
        (name == kAccessAcl || !NotAllowed(errno)))
      return false;
  }
  // A new file may have taken an ACL from its folder's default ACL.
  return acl || ::fremovexattr(to, kAccessAcl.data()) == 0 ||
         errno == ENODATA || errno == ENOTSUP;
}

}  // namespace

bool CopyAttributes(int from, const struct stat& info, int to) {
  // First, as a change of owner clears the set-ID bits and file
  // capabilities.
  if (::fchown(to, info.st_uid, info.st_gid) != 0 &&
      ::fchown(to, static_cast<uid_t>(-1), info.st_gid) != 0) {
    // The new file stays the user's own, and its set-ID bits go below.
  }
  if (!CopyExtendedAttributes(from, to)) return false;
  struct stat now;
  if (::fstat(to, &now) != 0) return false;
  mode_t mode = info.st_mode & 07777;
  if (now.st_uid != info.st_uid) mode &= ~(S_ISUID | S_ISGID);
  if (now.st_gid != info.st_gid) mode &= ~S_ISGID;
  // Last, as the ACL sets the group's bits from its mask.
  return ::fchmod(to, mode) == 0;
}

}  // namespace lumvik::filter
