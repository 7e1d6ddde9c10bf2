// Owns the clipboard with a text and further formats, as a password manager
// or a rich editor does, until another program takes the clipboard (exit 3)
// or it is ended. A TEXT of "-" offers no text of its own; a VALUE is taken
// byte for byte.
//   clipboard_owner TEXT [FORMAT VALUE]...
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: clipboard_owner TEXT [FORMAT VALUE]...\n");
    return 2;
  }
  auto* data = new QMimeData;
  if (QByteArray(argv[1]) != "-") data->setText(QString::fromUtf8(argv[1]));
  for (int i = 2; i + 1 < argc; i += 2)
    data->setData(QString::fromUtf8(argv[i]), QByteArray(argv[i + 1]));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data);
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::exit(3);
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
