#include "platform_clipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

void PlatformClipboard::deliverPendingChanges() {
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PlatformClipboard::write(const ClipboardSnapshot& content) {
  written_ = ToMimeData(content);
  QGuiApplication::clipboard()->setMimeData(written_);
}

bool PlatformClipboard::holdsOwnCopy() const {
  // Qt asks the display server who owns the clipboard now; our own
  // QMimeData is deleted once another program takes it.
  return written_ != nullptr &&
         QGuiApplication::clipboard()->mimeData() == written_.data();
}

void PlatformClipboard::Finish(ClipboardSnapshot snapshot) {
  // The bytes are shared, not copied, on their way to the GUI thread.
  QMetaObject::invokeMethod(
      this, [this, snapshot = std::move(snapshot)] { emit finished(snapshot); },
      Qt::QueuedConnection);
}

QString PlatformClipboard::description() const {
  return QStringLiteral("Qt's own, on %1").arg(QGuiApplication::platformName());
}
