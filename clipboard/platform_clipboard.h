// A backend: the platform's side of the clipboard, reading it without
// blocking the window and keeping the last written content pasteable after
// exit. The policy (clipboard.h) does the rest: when to read, what to write.
#pragma once

#include <QObject>

#include "clipboard_snapshot.h"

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
  // Called while the program ends and still owns the clipboard, with what it
  // last wrote: keeps that pasteable where no clipboard manager takes it.
  virtual void keepAfterExit(const ClipboardSnapshot& written) {
    Q_UNUSED(written);
  }

 signals:
  void finished(const ClipboardSnapshot& snapshot);
  // The clipboard got a new owner or new content, ours included.
  void changed();
};
