// The X11 side of the clipboard reader: its own connection and window,
// selection requests with a time limit, INCR transfers, and the XFixes
// notice of a new clipboard owner. Used by one thread only, apart from
// Wake() and HasClipboardManager().
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "clipboard_snapshot.h"

namespace detail {

class XcbSelectionReader {
 public:
  // An owner that sends nothing for this long is given up on: a live owner
  // answers within milliseconds, and a second costs a stalled one no more
  // than the tick it stalled.
  static constexpr std::chrono::milliseconds kAnswerLimit{1000};

  // Connects to the display (DISPLAY's when empty); nullptr when that fails
  // or the server lacks XFixes. on_changed is called, on the reading thread,
  // for every new clipboard owner.
  static std::unique_ptr<XcbSelectionReader> Connect(
      const QByteArray& display, std::function<void()> on_changed);
  ~XcbSelectionReader();
  XcbSelectionReader(const XcbSelectionReader&) = delete;
  XcbSelectionReader& operator=(const XcbSelectionReader&) = delete;

  // Waits for the next wake-up, handling X events meanwhile. False once the
  // connection is lost or Stop() was called.
  bool WaitForWake();
  // Reads the whole clipboard, giving up on an owner that stalls.
  ClipboardSnapshot Read();

  // From any thread: ends a wait at once.
  void Wake();
  void Stop();
  bool HasClipboardManager();
  bool Connected();

 private:
  enum class Outcome { kAnswered, kRefused, kTimedOut };
  struct Transfer {
    Outcome outcome = Outcome::kTimedOut;
    QByteArray data;
  };
  struct EventFree {
    void operator()(xcb_generic_event_t* event) const;
  };
  using Event = std::unique_ptr<xcb_generic_event_t, EventFree>;

  XcbSelectionReader(xcb_connection_t* connection, int wake_fd,
                     std::function<void()> on_changed);
  bool SetUp();
  xcb_atom_t Atom(const char* name);
  Transfer Fetch(xcb_atom_t target);
  bool FetchIncrementally(QByteArray* data, std::size_t size_hint);
  // Reads and deletes the transfer property; false when it is gone.
  bool TakeProperty(QByteArray* data, xcb_atom_t* type);
  // The next event that is not a clipboard-owner notice, or nullptr at the
  // deadline, on Stop() or when the connection is lost.
  Event NextEvent(
      std::optional<std::chrono::steady_clock::time_point> deadline);

  xcb_connection_t* connection_;
  int wake_fd_;
  std::atomic<bool> stopped_{false};
  std::function<void()> on_changed_;
  xcb_window_t window_ = XCB_NONE;
  uint8_t owner_notify_event_ = 0;
  xcb_atom_t clipboard_ = XCB_NONE;
  xcb_atom_t clipboard_manager_ = XCB_NONE;
  xcb_atom_t property_ = XCB_NONE;
  xcb_atom_t targets_ = XCB_NONE;
  xcb_atom_t incr_ = XCB_NONE;
  xcb_atom_t utf8_mime_ = XCB_NONE;
  xcb_atom_t utf8_string_ = XCB_NONE;
  xcb_atom_t plain_mime_ = XCB_NONE;
  xcb_atom_t html_ = XCB_NONE;
  xcb_atom_t secret_hint_ = XCB_NONE;
};

}  // namespace detail
