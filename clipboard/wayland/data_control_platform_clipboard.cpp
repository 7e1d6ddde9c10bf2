#include "data_control_platform_clipboard.h"

#include "data_control_session.h"

std::unique_ptr<DataControlPlatformClipboard>
DataControlPlatformClipboard::Create(QString* failure) {
  std::unique_ptr<DataControlPlatformClipboard> clipboard(
      new DataControlPlatformClipboard);
  DataControlPlatformClipboard* self = clipboard.get();
  clipboard->session_ = detail::DataControlSession::Connect(
      [self](bool ours) {
        QMetaObject::invokeMethod(
            self, [self, ours] { self->Changed(ours); }, Qt::QueuedConnection);
      },
      failure);
  if (!clipboard->session_) return nullptr;
  clipboard->worker_ = std::thread(&DataControlPlatformClipboard::Serve, self);
  return clipboard;
}

DataControlPlatformClipboard::~DataControlPlatformClipboard() {
  session_->Stop();
  worker_.join();
}

const char* DataControlPlatformClipboard::protocol() const {
  return session_->Protocol();
}

void DataControlPlatformClipboard::Serve() {
  for (;;) {
    const bool awake = session_->WaitForWake();
    std::unique_lock lock(mutex_);
    // A read asked for when the connection is gone is answered as unanswered.
    if (!awake) ended_ = true;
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
    if (read) {
      ClipboardSnapshot snapshot;
      snapshot.answered = false;
      if (awake) snapshot = session_->Read();
      // The bytes are shared, not copied, on their way to the GUI thread.
      QMetaObject::invokeMethod(
          this,
          [this, snapshot = std::move(snapshot)] { emit finished(snapshot); },
          Qt::QueuedConnection);
    }
    if (!awake) return;
  }
}

void DataControlPlatformClipboard::read() {
  {
    std::lock_guard lock(mutex_);
    if (!ended_) {
      readWanted_ = true;
      session_->Wake();
      return;
    }
  }
  ClipboardSnapshot unanswered;
  unanswered.answered = false;
  QMetaObject::invokeMethod(
      this, [this, unanswered] { emit finished(unanswered); },
      Qt::QueuedConnection);
}

void DataControlPlatformClipboard::write(const ClipboardSnapshot& content) {
  ownCopy_ = true;
  std::lock_guard lock(mutex_);
  toWrite_ = content;
  session_->Wake();
}

void DataControlPlatformClipboard::Changed(bool ours) {
  ownCopy_ = ours;
  emit changed();
}
