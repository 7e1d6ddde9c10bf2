// The clipboard through Wayland's data control, whatever platform the window
// runs on: read and written by a thread of its own over its own connection
// to the compositor, so that an owner that answers late or never cannot
// stall the window, and seen in the background as well as in front.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "display_session.h"
#include "platform_clipboard.h"

namespace detail {
class DataControlSession;
}

class DataControlPlatformClipboard : public PlatformClipboard {
  Q_OBJECT

 public:
  // nullptr unless the session names a Wayland compositor (else *failure
  // stays empty) that can be reached and offers data control (else
  // *failure says why not).
  static std::unique_ptr<PlatformClipboard> Create(
      const DisplaySession& session, QString* failure);
  ~DataControlPlatformClipboard() override;

  void read() override;
  // The write is dropped here too when the clipboard changed since the last
  // read began, as the compositor takes any copy at once.
  void write(const ClipboardSnapshot& content) override;
  bool holdsOwnCopy() const override { return ownCopy_; }
  void keepAfterExit(const ClipboardSnapshot& written) override;
  QString description() const override;

 private:
  explicit DataControlPlatformClipboard(const QByteArray& display);
  void Serve();
  void Changed(bool ours);

  QByteArray display_;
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
