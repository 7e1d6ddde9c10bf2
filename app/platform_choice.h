#pragma once

// True when the program should start on Qt's xcb platform: a Wayland session
// lets no background window read the clipboard, so where an X server is
// reachable (XWayland) and the user chose no platform, X is used instead.
bool ShouldStartOnXcb(int argc, char** argv);
