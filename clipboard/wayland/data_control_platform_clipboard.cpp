/*
 * Runs the compositor's side of the clipboard on a worker thread. read() and write() leave a
 * request under the mutex and wake the worker; Serve takes the requests, carries them out and
 * posts news of who owns the clipboard back through the event loop. Create connects before it
 * starts the worker, and the destructor stops the session and joins the thread.
 */
#include "data_control_platform_clipboard.h"

#include "clipboard_keeper.h"
#include "data_control_session.h"

std::unique_ptr<PlatformClipboard> DataControlPlatformClipboard::Create(
    const DisplaySession& session, QString* failure) {
  // Leaves *failure unset: there is no compositor to try.
  if (session.waylandDisplay.isEmpty()) return nullptr;
  std::unique_ptr<DataControlPlatformClipboard> clipboard(
      new DataControlPlatformClipboard(session.waylandDisplay));
  DataControlPlatformClipboard* self = clipboard.get();
  QString cause;
  clipboard->session_ = detail::DataControlSession::Connect(
      session.waylandDisplay,
      [self](bool ours) {
        QMetaObject::invokeMethod(
            self, [self, ours] { self->Changed(ours); }, Qt::QueuedConnection);
      },
      &cause);
  if (!clipboard->session_) {
    *failure = QStringLiteral("Wayland data control: ") + cause;
    return nullptr;
  }
  // Started last, as Serve uses session_ without a lock.
  clipboard->worker_ = std::thread(&DataControlPlatformClipboard::Serve, self);
  return clipboard;
}

DataControlPlatformClipboard::DataControlPlatformClipboard(
    const QByteArray& display)
    : display_(display) {}

DataControlPlatformClipboard::~DataControlPlatformClipboard() {
  // Not joinable when Create failed to connect; session_ is null then.
  if (worker_.joinable()) {
    session_->Stop();
    worker_.join();
  }
}

QString DataControlPlatformClipboard::description() const {
  return QStringLiteral("Wayland data control (%1), on the compositor \"%2\"")
      .arg(QLatin1String(session_->Protocol()),
           QString::fromLocal8Bit(display_));
}

void DataControlPlatformClipboard::Serve() {
  for (;;) {
    const bool awake = session_->WaitForWake();
    std::unique_lock lock(mutex_);
    // A read asked for when the connection is gone is answered as unanswered.
    if (!awake) ended_ = true;
    // Both requests are taken under one lock and carried out after it is released, so that read()
    // and write() need not wait for the compositor.
    const bool read = std::exchange(readWanted_, false);
    std::optional<ClipboardSnapshot> content = std::exchange(toWrite_, {});
    lock.unlock();
    if (content && awake) {
      session_->Write(*content, true);
      // Refused, our copy is not the clipboard's after all.
      const bool ours = session_->HoldsOwnCopy();
      QMetaObject::invokeMethod(
          this, [this, ours] { ownCopy_ = ours; }, Qt::QueuedConnection);
    }
    if (read)
      Finish(awake ? session_->Read() : ClipboardSnapshot::Unanswered());
    if (!awake) return;
  }
}

void DataControlPlatformClipboard::read() {
  {
    std::lock_guard lock(mutex_);
    // Checked under the lock, so a request is either taken by the worker's last turn or answered
    // here, never left waiting.
    if (!ended_) {
      readWanted_ = true;
      session_->Wake();
      return;
    }
  }
  Finish(ClipboardSnapshot::Unanswered());
}

void DataControlPlatformClipboard::write(const ClipboardSnapshot& content) {
  ownCopy_ = true;
  std::lock_guard lock(mutex_);
  // Replaces a write that the worker has not taken yet: of two in quick succession, only the
  // second may reach the compositor.
  toWrite_ = content;
  session_->Wake();
}

void DataControlPlatformClipboard::Changed(bool ours) {
  ownCopy_ = ours;
  emit changed();
}

void DataControlPlatformClipboard::keepAfterExit(
    const ClipboardSnapshot& written) {
  // Nothing tells whether a clipboard manager would take the text: the
  // keeper serves it until someone copies anew.
  StartClipboardKeeper(written, display_);
}
