// The clipboard through Wayland's data control, whatever platform the window
// runs on: read and written by a thread of its own over its own connection
// to the compositor, so that an owner that answers late or never cannot
// stall the window, and seen in the background as well as in front.
#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform_clipboard.h"

namespace detail {
class DataControlSession;
}

class DataControlPlatformClipboard : public PlatformClipboard {
  Q_OBJECT

 public:
  // nullptr when no compositor with data control can be reached, with the
  // cause in *failure.
  static std::unique_ptr<DataControlPlatformClipboard> Create(QString* failure);
  ~DataControlPlatformClipboard() override;

  // The protocol in use, e.g. "zwlr_data_control_manager_v1".
  const char* protocol() const;
  void read() override;
  // Puts the content on the clipboard, unless the clipboard changed since
  // the last read began.
  void write(const ClipboardSnapshot& content);
  bool holdsOwnCopy() const { return ownCopy_; }

 private:
  DataControlPlatformClipboard() = default;
  void Serve();
  void Changed(bool ours);

  std::unique_ptr<detail::DataControlSession> session_;
  std::thread worker_;
  // What the GUI thread asked of the worker.
  std::mutex mutex_;
  bool readWanted_ = false;
  std::optional<ClipboardSnapshot> toWrite_;
  bool ended_ = false;
  // As the last selection event said, or since our last write.
  bool ownCopy_ = false;
};
