#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "clipboard_log.h"

namespace {

// After an owner that did not answer: wait for a change, or this long,
// doubling up to the last, before asking again.
constexpr int kFirstBackOffMs = 2000;
constexpr int kLastBackOffMs = 32000;

}  // namespace

Clipboard::Clipboard(std::unique_ptr<PlatformClipboard> platform,
                     QObject* parent)
    : QObject(parent),
      platform_(std::move(platform)),
      retry_(QDeadlineTimer::Forever),
      backOffMs_(kFirstBackOffMs) {
  burst_.setSingleShot(true);
  burst_.setInterval(0);
  connect(&burst_, &QTimer::timeout, this, &Clipboard::changed);
  connect(platform_.get(), &PlatformClipboard::changed, this,
          &Clipboard::CountChange);
  connect(platform_.get(), &PlatformClipboard::finished, this,
          &Clipboard::TakeRead);
}

void Clipboard::keepAfterExit() {
  if (!HoldsOwnCopy()) return;
  platform_->keepAfterExit(FromMimeData(written_));
}

void Clipboard::paste() {
  if (reading_) return;
  if (lookedAt_ == changes_ && !retry_.hasExpired()) return;
  if (HoldsOwnCopy()) {
    lookedAt_ = changes_;
    return;
  }
  readFrom_ = changes_;
  // The snapshot comes later, never from within read(); a read that throws
  // leaves none on its way.
  platform_->read();
  reading_ = true;
}

void Clipboard::copy(const std::optional<QByteArray>& text,
                     const std::optional<QByteArray>& html) {
  platform_->deliverPendingChanges();
  if (reading_ || lookedAt_ != changes_) return;
  ClipboardSnapshot written;
  written.text = text;
  written.html = html;
  written_ = ToMimeData(written);
  QGuiApplication::clipboard()->setMimeData(written_);
  // X refuses the clipboard to a request older than the owner's, which
  // happens when the reader's connection heard of the owner before Qt's
  // did: the next tick reads and writes again.
  if (!HoldsOwnCopy()) lookedAt_.reset();
}

void Clipboard::CountChange() {
  ++changes_;
  burst_.start();
}

void Clipboard::TakeRead(const ClipboardSnapshot& snapshot) {
  if (!reading_) return;
  reading_ = false;
  if (changes_ != readFrom_) {
    // What was read is no longer there; the new content gets a read of its
    // own.
    burst_.start();
    return;
  }
  lookedAt_ = readFrom_;
  if (!snapshot.answered) {
    qCWarning(lcClipboard).nospace()
        << "the clipboard's owner did not answer in time, or the read "
           "failed: the clipboard is left as it is until it changes or for "
        << backOffMs_ << " ms";
    retry_.setRemainingTime(backOffMs_);
    backOffMs_ = std::min(2 * backOffMs_, kLastBackOffMs);
    return;
  }
  retry_ = QDeadlineTimer(QDeadlineTimer::Forever);
  backOffMs_ = kFirstBackOffMs;
  if (snapshot.secret || (!snapshot.text && !snapshot.html)) return;
  emit pasted(snapshot);
}

bool Clipboard::HoldsOwnCopy() const {
  // Qt asks the X server who owns the clipboard now; our own QMimeData is
  // deleted once another program takes it.
  return written_ != nullptr &&
         QGuiApplication::clipboard()->mimeData() == written_.data();
}
