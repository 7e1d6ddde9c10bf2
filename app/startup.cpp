/*
 * Settles, before a QGuiApplication exists, which Qt platform the program starts on and whether
 * its display server answers. ParseArguments yields the options; DecidePlatform adds a snapshot of
 * the environment, lets ChoosePlatform pick from those two alone, probes the pick and exports it
 * for Qt. The probes fill in only reachable and do not change the pick. Started is for afterwards,
 * as it asks the running QGuiApplication.
 */
#include "startup.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A compositor is named or the session says so, as Qt itself tells one.
bool IsWaylandSession(const PlatformEnvironment& environment) {
  return environment.sessionType == "wayland" ||
         !environment.waylandDisplay.isEmpty();
}

// An empty name is passed as null, which makes libxcb read DISPLAY itself. xcb_connect returns an
// object even on failure, so the error must be asked for, and the object released, in either case.
bool XServerReachable(const QByteArray& display) {
  xcb_connection_t* connection =
      xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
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

bool WaylandServerReachable(const PlatformEnvironment& environment) {
  // The compositor's socket, found as libwayland-client finds it.
  QByteArray path = environment.waylandDisplay;
  if (path.isEmpty()) path = "wayland-0";
  // An absolute name is used as it stands; a relative one needs the runtime directory: "wayland-1"
  // under "/run/user/1000" becomes "/run/user/1000/wayland-1".
  if (!path.startsWith('/')) {
    if (environment.runtimeDir.isEmpty()) return false;
    path = environment.runtimeDir + '/' + path;
  }
  sockaddr_un address{};
  // A path that would fill sun_path is refused, so that the zeroed address always keeps a
  // terminating zero after the copied bytes.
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

bool DisplayServerReachable(const StartPlatform& platform,
                            const PlatformEnvironment& environment) {
  // One platform that answers is enough, so for "wayland;xcb" the X server is tried only when
  // Wayland fails. Empty entries count for nothing.
  for (const QByteArray& entry : platform.qtPlatforms.split(';')) {
    // A platform may carry arguments: "xcb:option=value".
    const QByteArray name = entry.split(':').constFirst();
    if (name == "xcb") {
      if (XServerReachable(platform.xDisplay)) return true;
    } else if (name.startsWith("wayland")) {
      if (WaylandPluginInstalled() && WaylandServerReachable(environment))
        return true;
    } else if (!name.isEmpty()) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The application object lives only for this call, since a QGuiApplication must be able to follow
// it. A QCoreApplication opens no display and leaves -platform and -display among the arguments.
CommandLine ParseCommandLine(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return ParseArguments(QCoreApplication::arguments());
}

CommandLine ParseArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Watches the clipboard; while switched on, joins the lines of the text "
      "copied\nand ties every one-character word to the next one with "
      "&nbsp;."));
  // Qt's own options are spelt with one dash.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption on(
      QStringLiteral("on"),
      QStringLiteral("Start switched on; a running Lumvik is switched on."));
  const QCommandLineOption version(
      {QStringLiteral("v"), QStringLiteral("version")},
      QStringLiteral("Show the version and exit."));
  parser.addOptions({help, version, on});
  // Qt's own, read here so that start-up knows them.
  QCommandLineOption platform(QStringLiteral("platform"), QString(),
                              QStringLiteral("name"));
  QCommandLineOption display(QStringLiteral("display"), QString(),
                             QStringLiteral("display"));
  for (QCommandLineOption* qt : {&platform, &display}) {
    // Flags go on before addOption, because the parser keeps its own copy of the option.
    qt->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(*qt);
  }
  // Mistakes are dealt with before help and version, so "--help --bogus" exits with 2 and shows no
  // help.
  if (!parser.parse(arguments)) {
    std::fprintf(stderr, "lumvik: %s Try --help.\n",
                 qPrintable(parser.errorText()));
    std::exit(2);
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "lumvik: Unexpected argument '%s'. Try --help.\n",
                 qPrintable(parser.positionalArguments().constFirst()));
    std::exit(2);
  }
  // Both calls end the process; with both options given, help wins.
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();
  // An option not given yields an empty value, which ChoosePlatform takes as no choice.
  return {parser.isSet(on), parser.value(platform).toLocal8Bit(),
          parser.value(display).toLocal8Bit()};
}

PlatformEnvironment PlatformEnvironment::OfProcess() {
  // The order must follow the members of PlatformEnvironment: all are QByteArray, so a swap would
  // still compile.
  return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
          qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"),
          qgetenv("XDG_RUNTIME_DIR")};
}

DisplaySession StartPlatform::Started() const {
  return {QGuiApplication::platformName(), xDisplay, waylandSession,
          waylandDisplay};
}

StartPlatform ChoosePlatform(const CommandLine& command_line,
                             const PlatformEnvironment& environment) {
  StartPlatform platform;
  // Settled first, because the choice below depends on it: -display :1 leads to xcb even in a
  // Wayland session without DISPLAY.
  platform.xDisplay = command_line.display.isEmpty() ? environment.display
                                                     : command_line.display;
  platform.waylandSession = IsWaylandSession(environment);
  platform.waylandDisplay = environment.waylandDisplay;
  if (!command_line.platform.isEmpty())
    platform.qtPlatforms = command_line.platform;
  else if (!environment.qtPlatform.isEmpty())
    platform.qtPlatforms = environment.qtPlatform;
  else if (platform.waylandSession && platform.xDisplay.isEmpty())
    platform.qtPlatforms = "wayland";
  else
    platform.qtPlatforms = "xcb";
  return platform;
}

StartPlatform DecidePlatform(const CommandLine& command_line) {
  // Taken before qputenv below replaces QT_QPA_PLATFORM; a second call would find the first one's
  // pick there and treat it as the user's.
  const PlatformEnvironment environment = PlatformEnvironment::OfProcess();
  StartPlatform platform = ChoosePlatform(command_line, environment);
  platform.reachable = DisplayServerReachable(platform, environment);
  qputenv("QT_QPA_PLATFORM", platform.qtPlatforms);
  return platform;
}
