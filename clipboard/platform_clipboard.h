// A backend: the platform's side of the clipboard, reading it without
// blocking the window, writing it, and keeping the last written content
// pasteable after exit. The policy (clipboard.h) does the rest: when to read,
// what to write.
#pragma once

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstddef>

#include "clipboard_snapshot.h"

// An owner that sends nothing for this long is given up on: a live owner
// answers within milliseconds, and a second costs a stalled one no more than
// the tick it stalled.
inline constexpr std::chrono::milliseconds kOwnerAnswerLimit{1000};
// One read takes at most this many bytes from the owner, all flavours
// together: a larger copy is left as it is, and an owner that sends without
// end is given up on here.
inline constexpr std::size_t kOwnerReadLimit = std::size_t{256} << 20;
// More flavours than any program offers: such a copy is left as it is.
inline constexpr std::size_t kOwnerMostFlavours = 1024;

class PlatformClipboard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts one read; its snapshot arrives with finished() on the GUI thread,
  // never before read() has returned. The caller starts no second read
  // before the first has finished.
  virtual void read() = 0;
  // Delivers now every changed() that the backend has seen but not yet
  // delivered, before the policy writes. This one delivers the signals
  // queued to this object, as a backend that hears of changes on a thread
  // of its own sends them.
  virtual void deliverPendingChanges();
  // Puts the content on the clipboard in place of everything else; the
  // caller has checked that the clipboard did not change since the read
  // that gave its source began. Through Qt's clipboard unless the backend
  // writes itself.
  virtual void write(const ClipboardSnapshot& content);
  // Whether the clipboard holds what write() put there last.
  virtual bool holdsOwnCopy() const;
  // Called while the program ends and still owns the clipboard, with what it
  // last wrote: keeps that pasteable where no clipboard manager takes it.
  virtual void keepAfterExit(const ClipboardSnapshot& written) {
    Q_UNUSED(written);
  }
  // Whether a change is seen while the window is in the background, as
  // everywhere but on Qt's own native Wayland clipboard.
  virtual bool seesChangesInBackground() const { return true; }
  // What the backend is, for the line that start-up prints.
  virtual QString description() const;

 signals:
  void finished(const ClipboardSnapshot& snapshot);
  // The clipboard got a new owner or new content, ours included.
  void changed();

 protected:
  // From any thread: finished(snapshot) on the GUI thread, after what that
  // thread has queued already.
  void Finish(ClipboardSnapshot snapshot);

 private:
  // Qt deletes our data once another program takes its clipboard.
  QPointer<QMimeData> written_;
};
