// The X11 side of the clipboard reader: its own connection and window,
// selection requests with a time limit, INCR transfers, and the XFixes
// notice of a new clipboard owner. Used by one thread only, apart from
// Wake() and HasClipboardManager().
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "clipboard_snapshot.h"
#include "platform_clipboard.h"
#include "wake_up.h"

namespace detail {

class XcbSelectionReader {
 public:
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
  enum class Outcome { kAnswered, kRefused, kTimedOut, kTooLarge };
  struct Transfer {
    Outcome outcome = Outcome::kTimedOut;
    QByteArray data;
    // The property's unit: 8 for bytes, 32 for atoms and numbers.
    uint8_t format = 0;
  };
  struct EventFree {
    void operator()(xcb_generic_event_t* event) const;
  };
  using Event = std::unique_ptr<xcb_generic_event_t, EventFree>;

  XcbSelectionReader(xcb_connection_t* connection,
                     std::function<void()> on_changed);
  bool SetUp();
  // A window of our own to receive transfers on, watching the clipboard's
  // owner.
  xcb_window_t NewWindow();
  // After a transfer given up on: its owner may still write to the old
  // window, so later transfers go to a new one.
  void RenewWindow();
  xcb_atom_t Atom(const char* name);
  // One target's transfer, within what is left of the read.
  Transfer Fetch(xcb_atom_t target);
  Transfer Request(xcb_atom_t target);
  Outcome FetchIncrementally(QByteArray* data, uint8_t* format,
                             std::size_t size_hint);
  // Appends the transfer property to data and deletes it: kRefused when it
  // is gone, kTooLarge when it would not fit in what is left of the read.
  Outcome TakeProperty(QByteArray* data, xcb_atom_t* type, uint8_t* format);
  // Reads the offered flavours that hold no text into kept; kTimedOut or
  // kTooLarge when one of them does not come whole.
  Outcome ReadKept(const std::vector<xcb_atom_t>& offered,
                   QList<KeptFlavour>* kept);
  // Fills in names_ for the atoms.
  void LearnNames(const std::vector<xcb_atom_t>& atoms);
  // The next event that is not a clipboard-owner notice, or nullptr at the
  // deadline, on Stop() or when the connection is lost.
  Event NextEvent(
      std::optional<std::chrono::steady_clock::time_point> deadline);

  xcb_connection_t* connection_;
  WakeUp wake_;
  std::function<void()> on_changed_;
  xcb_window_t window_ = XCB_NONE;
  // Atoms' names, as they stay for the X server's life.
  std::unordered_map<xcb_atom_t, QByteArray> names_;
  // What is left of kOwnerReadLimit in the read under way.
  std::size_t room_ = kOwnerReadLimit;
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
