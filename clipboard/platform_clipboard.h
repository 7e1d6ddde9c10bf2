// The platform's side of the clipboard: reading it without blocking the
// window, and keeping the last written content pasteable after exit. The
// window's clipboard class does the rest (when to read, what to write).
#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>

// What one read of the clipboard found.
struct ClipboardSnapshot {
  // False when the owner did not answer in time (or the read failed): then
  // nothing else here is valid and the clipboard must be left alone.
  bool answered = true;
  // The owner marks the content secret (x-kde-passwordManagerHint=secret).
  bool secret = false;
  // The plain text as the owner sent it: UTF-8 when the owner said so, but
  // not necessarily valid UTF-8. Empty when the clipboard holds no text.
  std::optional<QByteArray> text;
  // text/html, when the owner offers it and sent it in time.
  std::optional<QByteArray> html;
};

class PlatformClipboard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Starts one read; its snapshot arrives with finished() on the GUI thread.
  // The caller starts no second read before the first has finished.
  virtual void read() = 0;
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

// The best reader for the platform Qt runs on: an X11 reader with its own
// connection and thread where Qt runs on xcb, else Qt's own clipboard.
std::unique_ptr<PlatformClipboard> CreatePlatformClipboard();
