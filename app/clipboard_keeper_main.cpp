// lumvik-clipboard-keeper: started by Lumvik as it ends, with no clipboard
// manager running, to keep its last converted text pasteable. Reads the
// content on standard input, owns the clipboard with it, says so with one
// byte on standard output, and exits when another program takes the
// clipboard.
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>

#include "clipboard_keeper.h"

int main(int argc, char** argv) {
  // The clipboard it keeps is an X11 one.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const std::optional<ClipboardSnapshot> content =
      ReceiveKeptContent(STDIN_FILENO);
  if (!content) return 2;
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(ToMimeData(*content));
  if (!clipboard->ownsClipboard()) return 1;
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  [[maybe_unused]] const ssize_t said = write(STDOUT_FILENO, "r", 1);
  close(STDOUT_FILENO);
  close(STDIN_FILENO);
  return application.exec();
}
