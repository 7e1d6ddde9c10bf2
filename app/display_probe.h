// Whether the platform that Qt is about to start finds its display server.
// Qt ends the program with an abort when no platform starts, so the entry
// asks first and can say what is wrong.
#pragma once

#include <QByteArray>

// Looks at the platform that the command line's -platform or
// QT_QPA_PLATFORM chooses, or at Qt's own default (Wayland, then X, in a
// Wayland session; else X), and tries each in turn: X by connecting to the
// server of the display given (else DISPLAY's), Wayland by its plugin and
// its socket. Platforms without a display server always start.
bool DisplayServerReachable(const QByteArray& platform,
                            const QByteArray& display);
