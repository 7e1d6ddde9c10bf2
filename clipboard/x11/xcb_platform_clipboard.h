// The clipboard on X11, read by a thread of its own over its own connection,
// so that an owner that answers late or never cannot stall the window.
#pragma once

#include <memory>
#include <thread>

#include "platform_clipboard.h"

namespace detail {
class XcbSelectionReader;
}

class XcbPlatformClipboard : public PlatformClipboard {
  Q_OBJECT

 public:
  // nullptr when the X server cannot be reached or lacks XFixes.
  static std::unique_ptr<XcbPlatformClipboard> Create();
  ~XcbPlatformClipboard() override;

  void read() override;
  void keepAfterExit(const ClipboardSnapshot& written) override;

 private:
  XcbPlatformClipboard() = default;
  void Serve();

  std::unique_ptr<detail::XcbSelectionReader> reader_;
  std::thread worker_;
};
