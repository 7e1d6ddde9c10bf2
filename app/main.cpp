// Lumvik: the window that converts the clipboard while switched on.
#include <QApplication>
#include <cstdio>

#include "backends.h"
#include "lumvik_icon.h"
#include "lumvik_identity.h"
#include "quit_on_signals.h"
#include "single_instance.h"
#include "startup.h"
#include "tray_icon.h"
#include "unit1.h"
#include "utf8_locale.h"

namespace {

void ComplainNoDisplay(const QByteArray& display) {
  if (display.isEmpty())
    std::fputs(
        "lumvik: no display server: DISPLAY is not set; set it to an X "
        "server's display, or run Lumvik under XWayland\n",
        stderr);
  else
    std::fprintf(stderr,
                 "lumvik: cannot open the X display \"%s\"; set DISPLAY to a "
                 "running X server's display, or run Lumvik under XWayland\n",
                 display.constData());
}

}  // namespace

int main(int argc, char** argv) {
  UseUtf8CharacterType();
  // The application's own name, not a display name, which X11 would append
  // to the caption; --version prints it with the version.
  QCoreApplication::setApplicationName(QStringLiteral(LUMVIK_NAME));
  QCoreApplication::setApplicationVersion(QStringLiteral(LUMVIK_VERSION));
  const CommandLine options = ParseCommandLine(argc, argv);
  // Qt aborts the program when no platform starts, so start-up asks first.
  const StartPlatform platform = DecidePlatform(options);
  if (!platform.reachable) {
    ComplainNoDisplay(platform.xDisplay);
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral(LUMVIK_DESKTOP_ID));
  const DisplaySession session = platform.Started();

  SingleInstance instance(InstanceName(session));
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

  // From here on there is a clipboard to keep at the end.
  QuitOnSignals();
  QApplication::setWindowIcon(LumvikIcon());
  QString choice;
  std::unique_ptr<PlatformClipboard> clipboard =
      CreatePlatformClipboard(session, &choice);
  std::fprintf(stderr, "lumvik: clipboard: %s\n", qPrintable(choice));
  const bool unwatched = !clipboard->seesChangesInBackground();
  TForm1 Form1(std::move(clipboard));
  QObject::connect(&instance, &SingleInstance::requested, &Form1,
                   [&Form1](const QByteArray& request) {
                     Form1.ShowInFront();
                     if (request == "on") Form1.SwitchOn();
                   });
  TrayIcon tray(Form1, QApplication::windowIcon());
  Form1.show();
  if (options.on) Form1.SwitchOn();
  if (unwatched) {
    std::fputs(
        "lumvik: on native Wayland without data control no background "
        "window can read the clipboard, so nothing is converted; run Lumvik "
        "under XWayland (set DISPLAY, or QT_QPA_PLATFORM=xcb)\n",
        stderr);
    Form1.WarnClipboardUnwatched();
  }
  const int status = application.exec();
  Form1.KeepClipboardAfterExit();
  return status;
}
