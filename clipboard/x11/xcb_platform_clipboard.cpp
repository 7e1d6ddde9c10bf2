#include "xcb_platform_clipboard.h"

#include "clipboard_keeper.h"
#include "xcb_selection_reader.h"

std::unique_ptr<PlatformClipboard> XcbPlatformClipboard::Create(
    const DisplaySession& session, QString* failure) {
  if (session.qtPlatform != QLatin1String("xcb")) return nullptr;
  std::unique_ptr<XcbPlatformClipboard> clipboard(
      new XcbPlatformClipboard(session.xDisplay));
  XcbPlatformClipboard* self = clipboard.get();
  clipboard->reader_ =
      detail::XcbSelectionReader::Connect(session.xDisplay, [self] {
        QMetaObject::invokeMethod(
            self, [self] { emit self->changed(); }, Qt::QueuedConnection);
      });
  if (!clipboard->reader_) {
    *failure = QStringLiteral(
                   "X11: the X display \"%1\" cannot be reached "
                   "or lacks XFixes")
                   .arg(QString::fromLocal8Bit(session.xDisplay));
    return nullptr;
  }
  clipboard->worker_ = std::thread(&XcbPlatformClipboard::Serve, self);
  return clipboard;
}

XcbPlatformClipboard::XcbPlatformClipboard(const QByteArray& display)
    : display_(display) {}

XcbPlatformClipboard::~XcbPlatformClipboard() {
  if (worker_.joinable()) {
    reader_->Stop();
    worker_.join();
  }
}

void XcbPlatformClipboard::Serve() {
  while (reader_->WaitForWake()) Finish(reader_->Read());
}

void XcbPlatformClipboard::read() {
  if (reader_->Connected()) {
    reader_->Wake();
    return;
  }
  Finish(ClipboardSnapshot::Unanswered());
}

void XcbPlatformClipboard::keepAfterExit(const ClipboardSnapshot& written) {
  // A clipboard manager takes the text from Qt itself as the program ends.
  if (reader_->HasClipboardManager()) return;
  StartClipboardKeeper(written);
}

QString XcbPlatformClipboard::description() const {
  return QStringLiteral("X11, on the display \"%1\"")
      .arg(QString::fromLocal8Bit(display_));
}
