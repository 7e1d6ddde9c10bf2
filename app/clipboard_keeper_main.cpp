// lumvik-clipboard-keeper: started by Lumvik as it ends, with no clipboard
// manager running, to keep its last converted text pasteable. Reads the
// content on standard input, owns the clipboard with it, says so with one
// byte on standard output, and exits when another program takes the
// clipboard.
//   lumvik-clipboard-keeper [--wayland-data-control WAYLAND_DISPLAY]
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "clipboard_keeper.h"
#include "wayland/data_control_keeper.h"

namespace {

void SayOwned() {
  [[maybe_unused]] const ssize_t said = write(STDOUT_FILENO, "r", 1);
  close(STDOUT_FILENO);
  close(STDIN_FILENO);
}

std::optional<ClipboardSnapshot> ReceiveContent() {
  QString why;
  std::optional<ClipboardSnapshot> content =
      ReceiveKeptContent(STDIN_FILENO, &why);
  if (!content)
    std::fprintf(stderr, "lumvik-clipboard-keeper: %s\n", qPrintable(why));
  return content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kKeeperWaylandOption) == 0) {
    const std::optional<ClipboardSnapshot> content = ReceiveContent();
    if (!content) return 2;
    return KeepOverDataControl(*content, argv[2], SayOwned) ? 0 : 1;
  }
  // Else the clipboard it keeps is an X11 one.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const std::optional<ClipboardSnapshot> content = ReceiveContent();
  if (!content) return 2;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(ToMimeData(*content));
  if (!clipboard->ownsClipboard()) return 1;
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  SayOwned();
  return application.exec();
}
