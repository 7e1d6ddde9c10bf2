// Lumvik: the window that converts the clipboard while switched on.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "display_probe.h"
#include "lumvik_identity.h"
#include "platform_choice.h"
#include "single_instance.h"
#include "unit1.h"
#include "utf8_locale.h"

namespace {

struct Options {
  bool on = false;
  // Qt's own options, as the command line gives them.
  QString platform;
  QString display;
};

// Reads the command line before any display is opened, so that --help and
// --version need none. Exits for those and for a mistake.
Options ParseCommandLine(int argc, char** argv) {
  QCoreApplication application(argc, argv);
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
  // Passed on to Qt as they stand.
  QCommandLineOption platform(QStringLiteral("platform"), QString(),
                              QStringLiteral("name"));
  QCommandLineOption display(QStringLiteral("display"), QString(),
                             QStringLiteral("display"));
  for (QCommandLineOption* qt : {&platform, &display}) {
    qt->setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(*qt);
  }
  if (!parser.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "lumvik: %s Try --help.\n",
                 qPrintable(parser.errorText()));
    std::exit(2);
  }
  if (!parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "lumvik: Unexpected argument '%s'. Try --help.\n",
                 qPrintable(parser.positionalArguments().constFirst()));
    std::exit(2);
  }
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();
  return {parser.isSet(on), parser.value(platform), parser.value(display)};
}

void ComplainNoDisplay(const QString& display) {
  if (display.isEmpty())
    std::fputs(
        "lumvik: no display server: DISPLAY is not set; set it to an X "
        "server's display, or run Lumvik under XWayland\n",
        stderr);
  else
    std::fprintf(stderr,
                 "lumvik: cannot open the X display \"%s\"; set DISPLAY to a "
                 "running X server's display, or run Lumvik under XWayland\n",
                 qPrintable(display));
}

// One instance per display: the platform and the display it runs on.
QString InstanceName(const QString& display) {
  QString name = QGuiApplication::platformName() + u'-';
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
    // ":0" and ":0.0" are the same server.
    static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
    name += QString(display).remove(screen);
  } else {
    name += qEnvironmentVariable("WAYLAND_DISPLAY");
  }
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  return QStringLiteral("lumvik-") + name.replace(unsafe, QStringLiteral("_"));
}

}  // namespace

int main(int argc, char** argv) {
  UseUtf8CharacterType();
  // The application's own name, not a display name, which X11 would append
  // to the caption; --version prints it with the version.
  QCoreApplication::setApplicationName(QStringLiteral(LUMVIK_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(LUMVIK_VERSION));
  Options options = ParseCommandLine(argc, argv);
  if (options.display.isEmpty())
    options.display = qEnvironmentVariable("DISPLAY");

  if (ShouldStartOnXcb(argc, argv)) qputenv("QT_QPA_PLATFORM", "xcb");
  if (!DisplayServerReachable(options.platform.toLocal8Bit(),
                              options.display.toLocal8Bit())) {
    ComplainNoDisplay(options.display);
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral(LUMVIK_DESKTOP_ID));

  SingleInstance instance(InstanceName(options.display));
  switch (instance.Begin(options.on ? "on" : "show")) {
    case SingleInstance::Start::First:
      break;
    case SingleInstance::Start::HandedOver:
      return 0;
    case SingleInstance::Start::NoAnswer:
      std::fputs(
          "lumvik: another Lumvik holds this display but does not answer\n",
          stderr);
      return 1;
  }

  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/lumvik.png").arg(size));
  QApplication::setWindowIcon(icon);
  TForm1 Form1;
  QObject::connect(
      &instance, &SingleInstance::requested, &Form1,
      [&Form1](const QByteArray& request) {
        Form1.setWindowState(Form1.windowState() & ~Qt::WindowMinimized);
        Form1.raise();
        Form1.activateWindow();
        if (request == "on") Form1.SwitchOn();
      });
  Form1.show();
  if (options.on) Form1.SwitchOn();
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    std::fputs(
        "lumvik: on native Wayland no background window can read the "
        "clipboard, so nothing is converted; run Lumvik under XWayland (set "
        "DISPLAY, or QT_QPA_PLATFORM=xcb)\n",
        stderr);
    Form1.WarnClipboardUnwatched();
  }
  return application.exec();
}
