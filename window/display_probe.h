// Whether the platform that Qt is about to start finds its display server.
// Qt ends the program with an abort when no platform starts, so the entry
// asks first and can say what is wrong.
#pragma once

// Looks at the platform the command line or QT_QPA_PLATFORM chooses, or at
// Qt's own default (Wayland, then X, in a Wayland session; else X), and
// tries each in turn: X by connecting to its server, Wayland by its plugin
// and its socket. Platforms without a display server always start.
bool DisplayServerReachable(int argc, char** argv);
