/*
 * Answers by trial: it connects to each candidate's server, drops the connection at once, and
 * stops at the first that works. The candidates come from the argument, else the environment, else
 * the session type. A failed candidate only moves the search on, so false means that none was
 * left.
 */
#include "display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QStringList>
#include <cstring>

namespace {

bool XServerReachable(const QByteArray& display) {
  xcb_connection_t* connection =
      xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
  // xcb_connect returns a connection object even when it fails, so the error is asked for
  // separately and the object is released either way.
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

bool WaylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/platforms"));
  return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files)
              .isEmpty();
}

bool WaylandServerReachable() {
  // The compositor's socket, found as libwayland-client finds it.
  QByteArray path = qgetenv("WAYLAND_DISPLAY");
  // With WAYLAND_DISPLAY unset and XDG_RUNTIME_DIR at /run/user/1000, the path becomes
  // /run/user/1000/wayland-0; an absolute value is used as it is.
  if (path.isEmpty()) path = "wayland-0";
  if (!path.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + '/' + path;
  }
  sockaddr_un address{};
  // A path as long as sun_path is refused too, as the zeroed address must keep one byte for the
  // terminating NUL.
  if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool reachable =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == 0;
  ::close(socket);
  return reachable;
}

}  // namespace

bool DisplayServerReachable(const QByteArray& platform,
                            const QByteArray& display) {
  QByteArray chosen = platform;
  if (chosen.isEmpty()) chosen = qgetenv("QT_QPA_PLATFORM");
  if (chosen.isEmpty())
    chosen = qgetenv("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
  for (const QByteArray& entry : chosen.split(';')) {
    // A platform may carry arguments: "xcb:option=value".
    const QByteArray name = entry.split(':').constFirst();
    if (name == "xcb") {
      if (XServerReachable(display)) return true;
    } else if (name.startsWith("wayland")) {
      if (WaylandPluginInstalled() && WaylandServerReachable()) return true;
    } else if (!name.isEmpty()) {
      // Platforms such as offscreen are taken at their word, without a test.
      return true;
    }
  }
  return false;
}
