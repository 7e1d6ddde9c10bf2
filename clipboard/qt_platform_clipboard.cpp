#include "qt_platform_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace {

const QString kSecretHint = QStringLiteral("x-kde-passwordManagerHint");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kPlainText = QStringLiteral("text/plain");
const QString kHtml = QStringLiteral("text/html");
const char* const kReplacementCharacter = "\xEF\xBF\xBD";

ClipboardSnapshot Snapshot(const QMimeData* data) {
  ClipboardSnapshot snapshot;
  if (data == nullptr) return snapshot;
  if (data->hasFormat(kSecretHint) && data->data(kSecretHint) == "secret") {
    snapshot.secret = true;
    return snapshot;
  }
  // Raw bytes where the owner gave UTF-8, so that nothing is re-encoded.
  if (data->hasFormat(kUtf8Text)) {
    snapshot.text = data->data(kUtf8Text);
  } else if (data->hasText()) {
    // Qt may have decoded the text on the way: a U+FFFD can stand for bytes
    // that were not UTF-8, and writing it back would lose them.
    QByteArray text = data->data(kPlainText);
    if (!text.contains(kReplacementCharacter)) snapshot.text = std::move(text);
  }
  if (data->hasFormat(kHtml)) snapshot.html = data->data(kHtml);
  return snapshot;
}

}  // namespace

QtPlatformClipboard::QtPlatformClipboard(QObject* parent)
    : PlatformClipboard(parent) {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          &PlatformClipboard::changed);
}

void QtPlatformClipboard::read() {
  // Answered from the event loop, as an asynchronous reader would.
  QTimer::singleShot(0, this, [this] {
    ClipboardSnapshot snapshot;
    try {
      snapshot = Snapshot(QGuiApplication::clipboard()->mimeData());
    } catch (...) {
      snapshot = {};
      snapshot.answered = false;
    }
    emit finished(snapshot);
  });
}
