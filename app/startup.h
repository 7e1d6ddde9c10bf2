// The window program's start, before Qt opens a display: its command line,
// the Qt platform it starts on, and whether that platform's display server
// answers. The platform options are read here once; Qt and every later
// reader take what was decided.
#pragma once

#include <QByteArray>
#include <QStringList>

#include "display_session.h"

// The program's own options and Qt's, read in one pass.
struct CommandLine {
  bool on = false;
  // -platform NAME, or --platform, -platform=NAME, --platform=NAME.
  QByteArray platform;
  // -display NAME, in the same spellings.
  QByteArray display;
};

// Reads the command line before any display is opened, so that --help and
// --version need none. Prints and exits for those and for a mistake.
CommandLine ParseCommandLine(int argc, char** argv);
// The same for arguments that begin with the program's name.
CommandLine ParseArguments(const QStringList& arguments);

// What of the environment decides the platform, read once.
struct PlatformEnvironment {
  QByteArray qtPlatform;      // QT_QPA_PLATFORM
  QByteArray sessionType;     // XDG_SESSION_TYPE
  QByteArray waylandDisplay;  // WAYLAND_DISPLAY
  QByteArray display;         // DISPLAY
  QByteArray runtimeDir;      // XDG_RUNTIME_DIR, where Wayland's socket lies

  static PlatformEnvironment OfProcess();
};

struct StartPlatform {
  // The platforms for Qt to try, in order, as QT_QPA_PLATFORM names them.
  QByteArray qtPlatforms;
  // The X display: -display, else DISPLAY.
  QByteArray xDisplay;
  bool waylandSession = false;
  QByteArray waylandDisplay;
  // Some platform of qtPlatforms finds its display server.
  bool reachable = false;

  // Once Qt has started: the session, for the clipboard to choose by.
  DisplaySession Started() const;
};

// The platform, in this order:
//   1. the user's choice stands: -platform, else QT_QPA_PLATFORM;
//   2. else, in a Wayland session with an X display (XWayland), xcb: a
//      Wayland session lets no background window read the clipboard;
//   3. else, in a Wayland session, wayland; else xcb.
StartPlatform ChoosePlatform(const CommandLine& command_line,
                             const PlatformEnvironment& environment);

// Start-up's one decision, before any QGuiApplication exists, in this order:
// chooses the platform (ChoosePlatform, from this process's environment);
// probes each of its platforms in turn, X by connecting to the X display,
// Wayland by its plugin and its socket, any other as always there; and hands
// the choice to Qt as QT_QPA_PLATFORM (a -platform that Qt itself reads
// from the command line names the same).
StartPlatform DecidePlatform(const CommandLine& command_line);
