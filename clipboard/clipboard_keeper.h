// The keeper: a small process that serves what the program last wrote to the
// clipboard after the program has ended, until another program takes the
// clipboard. The content goes to it over a socket on its standard input.
#pragma once

#include <sys/types.h>

#include <optional>

#include "clipboard_snapshot.h"

// Starts the keeper with the written text and HTML and returns once it owns
// the clipboard (or has failed, or a few seconds have passed). Gives the
// keeper's process id, or 0 when none was started.
pid_t StartClipboardKeeper(const ClipboardSnapshot& written);

// The keeper's side: the content that StartClipboardKeeper sent on fd, or
// nothing when it came incomplete.
std::optional<ClipboardSnapshot> ReceiveKeptContent(int fd);
