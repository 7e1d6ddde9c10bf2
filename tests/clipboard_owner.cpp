// Owns the clipboard with a text and further formats, as a password manager
// or a rich editor does, until another program takes the clipboard (exit 3)
// or it is ended.
//   clipboard_owner TEXT [FORMAT=VALUE]...
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: clipboard_owner TEXT [FORMAT=VALUE]...\n");
    return 2;
  }
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(argv[1]));
  for (int i = 2; i < argc; ++i) {
    const QByteArray pair(argv[i]);
    const qsizetype equals = pair.indexOf('=');
    data->setData(QString::fromUtf8(pair.left(equals)), pair.mid(equals + 1));
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(data);
  QObject::connect(clipboard, &QClipboard::dataChanged, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::exit(3);
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
