// What a file edited in place keeps when a new file takes its place.
#pragma once

#include <sys/stat.h>

namespace lumvik::filter {

// Gives the new file open as to what the file open as from holds beside
// its bytes (info is from's status): its owner and group as far as they
// may be given, its extended attributes and its ACL as far as the file
// system holds them, and its mode. The set-user-ID bit is kept only where
// the owner stays the same, the set-group-ID bit where both owner and group
// do. False with errno set when the mode or the ACL could not be given:
// without its ACL the file would be open to more than before.
bool CopyAttributes(int from, const struct stat& info, int to);

}  // namespace lumvik::filter
