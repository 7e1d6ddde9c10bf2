/*
 * Reads through Qt's own clipboard in a later turn of the event loop and forwards its change
 * signal; a read that throws is reported as unanswered.
 */
#include "qt_platform_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include "clipboard_log.h"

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
      snapshot = FromMimeData(QGuiApplication::clipboard()->mimeData());
    } catch (...) {
      qCWarning(lcClipboard).noquote()
          << "cannot read the clipboard:" << CaughtCause();
      snapshot = {};
      snapshot.answered = false;
    }
    // Sent after a failure too, since the policy starts no new read until this one finishes.
    emit finished(snapshot);
  });
}
