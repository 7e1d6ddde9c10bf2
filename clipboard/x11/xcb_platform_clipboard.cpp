/*
 * Clipboard reads run on a worker thread, and their results reach the object's own thread as
 * queued signals. read() only wakes the worker, whose Serve() loop reads the clipboard and queues
 * finished; changed takes the same path from the reader's callback. The worker lives from the end
 * of Create() until the destructor joins it.
 */
#include "xcb_platform_clipboard.h"

#include "clipboard_keeper.h"
#include "xcb_selection_reader.h"

std::unique_ptr<PlatformClipboard> XcbPlatformClipboard::Create(
    const DisplaySession& session) {
  if (session.qtPlatform != QLatin1String("xcb")) return nullptr;
  std::unique_ptr<XcbPlatformClipboard> clipboard(new XcbPlatformClipboard);
  XcbPlatformClipboard* self = clipboard.get();
  clipboard->reader_ =
      detail::XcbSelectionReader::Connect(session.xDisplay, [self] {
        QMetaObject::invokeMethod(
            self, [self] { emit self->changed(); }, Qt::QueuedConnection);
      });
  if (!clipboard->reader_) return nullptr;
  // Started last, since Serve() uses reader_ at once; a Create() that fails earlier leaves no
  // thread to join.
  clipboard->worker_ = std::thread(&XcbPlatformClipboard::Serve, self);
  return clipboard;
}

XcbPlatformClipboard::~XcbPlatformClipboard() {
  if (worker_.joinable()) {
    // Stop() must come first, or join() would wait on a loop still waiting for wake-ups.
    reader_->Stop();
    worker_.join();
  }
}

void XcbPlatformClipboard::Serve() {
  while (reader_->WaitForWake()) {
    ClipboardSnapshot snapshot = reader_->Read();
    // The bytes are shared, not copied, on their way to the GUI thread.
    QMetaObject::invokeMethod(
        this,
        [this, snapshot = std::move(snapshot)] { emit finished(snapshot); },
        Qt::QueuedConnection);
  }
}

void XcbPlatformClipboard::read() {
  if (reader_->Connected()) {
    reader_->Wake();
    return;
  }
  ClipboardSnapshot unanswered;
  unanswered.answered = false;
  QMetaObject::invokeMethod(
      this, [this, unanswered] { emit finished(unanswered); },
      Qt::QueuedConnection);
}

void XcbPlatformClipboard::keepAfterExit(const ClipboardSnapshot& written) {
  // A clipboard manager takes the text from Qt itself as the program ends.
  if (reader_->HasClipboardManager()) return;
  StartClipboardKeeper(written);
}
