// What the tests of every clipboard backend share: a clipboard owner of the
// platform's own (the program in LUMVIK_CLIPBOARD_OWNER, which takes
// [--ignore TYPE|all]... TYPE=HEX... and prints "ready" once it owns the
// clipboard), one read through the backend, and the rules of reading that
// hold on every platform.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QMetaType>
#include <QProcess>
#include <QStringList>
#include <optional>

#include "platform_clipboard.h"

using Bytes = std::optional<QByteArray>;
Q_DECLARE_METATYPE(Bytes)

// One run of the owner, ended with the test.
class Owner {
 public:
  explicit Owner(const QStringList& arguments);
  ~Owner();
  bool ready() const { return ready_; }

 private:
  QProcess process_;
  bool ready_ = false;
};

// For failure messages: an absent flavour and an empty one differ.
QByteArray Shown(const Bytes& bytes);
// The owner's argument that offers the bytes as type.
QString Offer(const char* type, const QByteArray& bytes);

// One read; ticks counts the GUI thread's 10 ms timer meanwhile, elapsed
// the milliseconds the read took.
std::optional<ClipboardSnapshot> ReadOnce(PlatformClipboard& clipboard,
                                          int* ticks = nullptr,
                                          qint64* elapsed = nullptr);
bool WaitForExit(pid_t pid);

// The columns owner, answered, secret, text and html, and the rows that
// every backend reads alike.
void AddReadRules();
// One row of them: the owner runs, the backend reads, the snapshot is as
// the row says.
void CheckRead(PlatformClipboard& clipboard);
// An owner that never answers: the read gives up after the time limit, and
// the GUI thread runs all along.
void CheckHungOwnerLeavesGuiThreadRunning(PlatformClipboard& clipboard);
// A new owner is signalled, and is not taken for our own copy.
void CheckNewOwnerIsSignalled(PlatformClipboard& clipboard);
// Some megabytes of whole lines, not all of them UTF-8.
QByteArray BigText(qsizetype megabytes);
// Reads until the clipboard holds a text as long as text, which its owner
// was just given, and compares it.
void CheckReadsWhole(PlatformClipboard& clipboard, const QByteArray& text);
// The columns text and html, and rows of content that Lumvik writes.
void AddWrittenContent();
// The columns owner, answered and kept (the flavours kept as they came, as
// Offer() gives them), and the rows of what a read keeps beside the text.
void AddKeptRules();
void CheckKept(PlatformClipboard& clipboard);
// An owner (started with these arguments) that sends a little more than
// the read limit: the read ends answered, with nothing to convert, the
// memory goes back, and the next read goes on as before.
void CheckReadPastTheLimitIsAbandoned(PlatformClipboard& clipboard,
                                      const QStringList& owner);
