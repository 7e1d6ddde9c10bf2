// The clipboard on X11, read by a thread of its own over its own connection,
// so that an owner that answers late or never cannot stall the window.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "display_session.h"
#include "platform_clipboard.h"

namespace detail {
class XcbSelectionReader;
}

class XcbPlatformClipboard : public PlatformClipboard {
  Q_OBJECT

 public:
  // nullptr unless Qt runs on xcb, whose clipboard Qt writes, and the
  // session's X server can be reached and has XFixes; *failure says which
  // of the last two failed.
  static std::unique_ptr<PlatformClipboard> Create(
      const DisplaySession& session, QString* failure);
  ~XcbPlatformClipboard() override;

  void read() override;
  // Through Qt, which owns the clipboard with a window of its own.
  void write(const ClipboardSnapshot& content) override;
  // Qt hears late that another program took the clipboard: the owner that
  // the reader heard of last, before it said the clipboard changed, must
  // be Qt's window too.
  bool holdsOwnCopy() const override;
  void keepAfterExit(const ClipboardSnapshot& written) override;
  QString description() const override;

 private:
  explicit XcbPlatformClipboard(const QByteArray& display);
  void Serve();

  QByteArray display_;
  // The window with which Qt took the clipboard last.
  uint32_t writtenBy_ = 0;
  std::unique_ptr<detail::XcbSelectionReader> reader_;
  std::thread worker_;
};
