// The keeper: a small process that serves what the program last wrote to the
// clipboard after the program has ended, until another program takes the
// clipboard. The content goes to it over a socket on its standard input.
#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>

#include "clipboard_snapshot.h"

// Starts the keeper with the written text and HTML and returns once it owns
// the clipboard (or has failed, or a few seconds have passed). Gives the
// keeper's process id, or 0 when none was started. With a Wayland display,
// the keeper serves over data control on that compositor, else on X11.
pid_t StartClipboardKeeper(const ClipboardSnapshot& written,
                           const QByteArray& wayland_display = {});

// The keeper's option that names the Wayland display.
inline constexpr char kKeeperWaylandOption[] = "--wayland-data-control";

// The keeper's side: the content that StartClipboardKeeper sent on fd, or
// nothing, with the reason in why, when it came incomplete or malformed.
std::optional<ClipboardSnapshot> ReceiveKeptContent(int fd, QString* why);
