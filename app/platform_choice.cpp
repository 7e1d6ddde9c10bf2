/*
 * Settles the platform from the environment and arguments alone, the user's own choice first; it
 * must run before Qt picks one.
 */
#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

bool ShouldStartOnXcb(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 ||
        std::strcmp(argv[i], "--platform") == 0 ||
        std::strncmp(argv[i], "-platform=", 10) == 0)
      return false;
  const bool wayland = qgetenv("XDG_SESSION_TYPE") == "wayland" ||
                       !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  // DISPLAY is not tried here, so a stale value counts too.
  return wayland && !qEnvironmentVariableIsEmpty("DISPLAY");
}
