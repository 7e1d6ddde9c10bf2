// The clipboard on X11, read by a thread of its own over its own connection,
// so that an owner that answers late or never cannot stall the window.
#pragma once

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
  // session's X server can be reached and has XFixes.
  static std::unique_ptr<PlatformClipboard> Create(
      const DisplaySession& session);
  ~XcbPlatformClipboard() override;

  void read() override;
  void keepAfterExit(const ClipboardSnapshot& written) override;

 private:
  XcbPlatformClipboard() = default;
  void Serve();

  std::unique_ptr<detail::XcbSelectionReader> reader_;
  std::thread worker_;
};
