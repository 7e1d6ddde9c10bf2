// The policy of every read and write of the clipboard. Reads go through the
// platform's backend and come back later; a read starts only when the
// clipboard may hold something new, never for our own copy, and its text is
// handed on only when the clipboard did not change while it was read.
// Writes go through Qt.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform_clipboard.h"

class Clipboard : public QObject {
  Q_OBJECT

 public:
  explicit Clipboard(std::unique_ptr<PlatformClipboard> platform,
                     QObject* parent = nullptr);

  // Starts a read unless the clipboard has not changed since the last look,
  // holds our own copy, is being read, or waits out a read that timed out.
  void paste();
  // Puts the plain text and the HTML back as the owner offered them, in
  // place of everything else, unless the clipboard changed since the read
  // that gave their source began. It first takes in the changes that the
  // backend has seen but not yet delivered, so that a copy made while the
  // text was converted counts.
  void copy(const std::optional<QByteArray>& text,
            const std::optional<QByteArray>& html);
  // The text last pasted was not used: the next paste reads afresh.
  void forgetLastLook() { lookedAt_.reset(); }
  // For the program's end: keeps our last copy pasteable when we still own
  // the clipboard and no clipboard manager takes it. May wait a few seconds
  // for the keeper to take over.
  void keepAfterExit();

 signals:
  // A read that is still the clipboard's, with a text or HTML and no
  // secret.
  void pasted(const ClipboardSnapshot& snapshot);
  // One signal for a burst of changes, ours included: paste() tells ours
  // apart.
  void changed();

 private:
  void CountChange();
  void TakeRead(const ClipboardSnapshot& snapshot);
  bool HoldsOwnCopy() const;

  std::unique_ptr<PlatformClipboard> platform_;
  QTimer burst_;
  // Counts the platform's change signals; a read remembers where it began.
  quint64 changes_ = 0;
  quint64 readFrom_ = 0;
  // Where the last look left off: no read is due until changes_ moves on.
  std::optional<quint64> lookedAt_;
  bool reading_ = false;
  QDeadlineTimer retry_;
  int backOffMs_;
  QPointer<QMimeData> written_;
};
