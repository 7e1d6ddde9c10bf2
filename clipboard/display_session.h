// Where the program runs, as start-up decided it: each clipboard backend
// looks here to tell whether it serves this session.
#pragma once

#include <QByteArray>
#include <QString>

struct DisplaySession {
  // The Qt platform the application started on: "xcb", "wayland",
  // "offscreen"...
  QString qtPlatform;
  // The X display Qt was given (-display, else DISPLAY); may be empty.
  QByteArray xDisplay;
  // The desktop is a Wayland session, also when Qt runs on its XWayland.
  bool waylandSession = false;
  // WAYLAND_DISPLAY as the environment gives it; may be empty.
  QByteArray waylandDisplay;
};
