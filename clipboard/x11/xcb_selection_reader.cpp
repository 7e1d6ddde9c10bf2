/*
 * Fetches the clipboard's contents from whichever X client owns the selection. Connect() sets up a
 * connection, a hidden window and an eventfd; the reading thread then alternates between
 * WaitForWake() and Read(). Read() calls Fetch() once per target, and the owner's answer arrives
 * as a property on the window, which TakeProperty() collects and deletes, or piece by piece
 * through FetchIncrementally(). All these waits go through NextEvent(), which also reports owner
 * changes, so on_changed_ may run in the middle of a read.
 */
#include "xcb_selection_reader.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "utf8_text.h"

namespace detail {

namespace {

using Clock = std::chrono::steady_clock;

// Properties are read in pieces of this many 32-bit units, so that a big
// text is never held twice in full.
constexpr uint32_t kPieceUnits = 256 * 1024;
// An INCR owner announces a lower bound of the size; more than this is not
// taken on its word.
constexpr std::size_t kLargestReservation = 512u << 20;

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> Own(Reply* reply) {
  return {reply, &std::free};
}

}  // namespace

void XcbSelectionReader::EventFree::operator()(
    xcb_generic_event_t* event) const {
  std::free(event);
}

std::unique_ptr<XcbSelectionReader> XcbSelectionReader::Connect(
    const QByteArray& display, std::function<void()> on_changed) {
  xcb_connection_t* connection =
      xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
  // xcb_connect() reports failure through the connection's error state, not by a null pointer, and
  // even a failed connection has to be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  // Non-blocking, so that neither Wake() nor the draining read can hang on the counter.
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) {
    xcb_disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<XcbSelectionReader> reader(
      new XcbSelectionReader(connection, wake_fd, std::move(on_changed)));
  // The reader owns the connection and the descriptor by now, so a failure here releases both
  // through its destructor.
  if (!reader->SetUp()) return nullptr;
  return reader;
}

XcbSelectionReader::XcbSelectionReader(xcb_connection_t* connection,
                                       int wake_fd,
                                       std::function<void()> on_changed)
    : connection_(connection),
      wake_fd_(wake_fd),
      on_changed_(std::move(on_changed)) {}

XcbSelectionReader::~XcbSelectionReader() {
  xcb_disconnect(connection_);
  close(wake_fd_);
}

xcb_atom_t XcbSelectionReader::Atom(const char* name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)),
                      name),
      nullptr));
  // The request's 0 has the server create a name it does not know yet, so XCB_NONE here means that
  // the request itself failed.
  return reply ? reply->atom : XCB_NONE;
}

bool XcbSelectionReader::SetUp() {
  const xcb_query_extension_reply_t* xfixes =
      xcb_get_extension_data(connection_, &xcb_xfixes_id);
  if (xfixes == nullptr || !xfixes->present) return false;
  // XFixes expects a client to negotiate the version before its other requests; version 1 already
  // has selection notices.
  const auto version = Own(xcb_xfixes_query_version_reply(
      connection_, xcb_xfixes_query_version(connection_, 1, 0), nullptr));
  if (!version) return false;
  // The server assigns extension event numbers at run time, so this one cannot be a constant.
  owner_notify_event_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;

  clipboard_ = Atom("CLIPBOARD");
  clipboard_manager_ = Atom("CLIPBOARD_MANAGER");
  property_ = Atom("LUMVIK_CLIPBOARD");
  targets_ = Atom("TARGETS");
  incr_ = Atom("INCR");
  utf8_mime_ = Atom(mime::kUtf8Text);
  utf8_string_ = Atom("UTF8_STRING");
  plain_mime_ = Atom(mime::kPlainText);
  html_ = Atom(mime::kHtml);
  secret_hint_ = Atom(mime::kSecretHint);

  const xcb_screen_t* screen =
      xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  // Without property events the window would not learn of new INCR pieces.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0,
                    0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  // Besides a new owner, this reports an owner whose window or client goes away, so on_changed_
  // also runs when the clipboard loses its owner.
  xcb_xfixes_select_selection_input(
      connection_, window_, clipboard_,
      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  xcb_flush(connection_);
  return !xcb_connection_has_error(connection_);
}

void XcbSelectionReader::Wake() {
  // An eventfd adds up what is written: three wake-ups before the next drain leave 3, and one read
  // takes them all, so they end a single wait.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
}

void XcbSelectionReader::Stop() {
  // Set before the wake-up, so that the woken thread finds it when it checks.
  stopped_ = true;
  Wake();
}

bool XcbSelectionReader::HasClipboardManager() {
  const auto reply = Own(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_manager_),
      nullptr));
  return reply && reply->owner != XCB_NONE;
}

bool XcbSelectionReader::Connected() {
  return !xcb_connection_has_error(connection_);
}

XcbSelectionReader::Event XcbSelectionReader::NextEvent(
    std::optional<Clock::time_point> deadline) {
  for (;;) {
    // The queue is emptied before poll(), since xcb may have taken events off the socket while
    // waiting for a reply, and poll() would not see those.
    while (Event event{xcb_poll_for_event(connection_)}) {
      // The mask strips the bit that marks events sent by another client. An owner's
      // SelectionNotify comes that way: 31 arrives as 159, and 159 & 0x7f is 31.
      if ((event->response_type & 0x7f) != owner_notify_event_) return event;
      on_changed_();
    }
    if (stopped_ || !Connected()) return nullptr;
    int timeout = -1;
    if (deadline) {
      // Rounded up, so that 0.3 ms left becomes a wait of 1 ms and not a busy loop with a timeout
      // of 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - Clock::now());
      if (left.count() <= 0) return nullptr;
      timeout = static_cast<int>(left.count());
    }
    pollfd fds[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                    {wake_fd_, POLLIN, 0}};
    if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN) != 0) {
      uint64_t count;
      // Drains the counter, or each later poll() would return at once. A timed wait uses up the
      // wake-up and goes on, unless the check of stopped_ above ends it.
      [[maybe_unused]] const ssize_t got = read(wake_fd_, &count, sizeof count);
      if (!deadline) return nullptr;
    }
  }
}

bool XcbSelectionReader::WaitForWake() {
  // Only a wake-up, a lost connection or Stop() ends this wait; other
  // events (late answers of owners given up on) are dropped.
  while (NextEvent(std::nullopt)) {
  }
  return !stopped_ && Connected();
}

bool XcbSelectionReader::TakeProperty(QByteArray* data, xcb_atom_t* type) {
  uint32_t offset = 0;
  for (;;) {
    const auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, property_,
                         XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits),
        nullptr));
    // Type XCB_NONE means that the property does not exist, as after an earlier call has already
    // taken it.
    if (!reply || reply->type == XCB_NONE) return false;
    *type = reply->type;
    const int length = xcb_get_property_value_length(reply.get());
    // A whole property is reserved at once; INCR pieces grow the array as
    // appends do, never by a reservation each.
    if (offset == 0 && data->isEmpty())
      data->reserve(length + qsizetype{reply->bytes_after});
    data->append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                 length);
    // The server deletes the property only with the request that leaves no bytes after it, so the
    // pieces before stay readable.
    if (reply->bytes_after == 0) return true;
    // Offsets count 32-bit units. A property of 2.5 MiB is read at offsets 0, 262144 and 524288,
    // the last giving the remaining half.
    offset += static_cast<uint32_t>(length) / 4;
  }
}

bool XcbSelectionReader::FetchIncrementally(QByteArray* data,
                                            std::size_t size_hint) {
  data->reserve(
      static_cast<qsizetype>(std::min(size_hint, kLargestReservation)));
  auto deadline = Clock::now() + kAnswerLimit;
  while (Event event = NextEvent(deadline)) {
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notice =
        reinterpret_cast<xcb_property_notify_event_t*>(event.get());
    // Our own deletions raise notices too, with another state; only a new value is a piece to
    // fetch.
    if (notice->window != window_ || notice->atom != property_ ||
        notice->state != XCB_PROPERTY_NEW_VALUE)
      continue;
    const qsizetype before = data->size();
    xcb_atom_t type = XCB_NONE;
    // The property may already be gone when a notice is handled; that is no end of the transfer,
    // so the wait goes on under the same deadline.
    if (!TakeProperty(data, &type)) continue;
    // Deleting the piece asked for the next one; an empty piece ends it.
    if (data->size() == before) return true;
    // The limit holds for each piece, not the whole: ten pieces 900 ms apart take nine seconds and
    // still succeed.
    deadline = Clock::now() + kAnswerLimit;
  }
  return false;
}

XcbSelectionReader::Transfer XcbSelectionReader::Fetch(xcb_atom_t target) {
  Transfer transfer;
  // Clears what an abandoned transfer may have left, so that it is not taken for the new answer.
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, clipboard_, target, property_,
                        XCB_CURRENT_TIME);
  xcb_flush(connection_);
  const auto deadline = Clock::now() + kAnswerLimit;
  while (Event event = NextEvent(deadline)) {
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
    const auto* answer =
        reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
    // An answer to an earlier request that was given up on may still arrive; a different target
    // gives it away.
    if (answer->requestor != window_ || answer->selection != clipboard_ ||
        answer->target != target)
      continue;
    xcb_atom_t type = XCB_NONE;
    if (answer->property == XCB_NONE || !TakeProperty(&transfer.data, &type)) {
      transfer.outcome = Outcome::kRefused;
      return transfer;
    }
    // TakeProperty() has just deleted the INCR announcement, which tells the owner to send the
    // first piece.
    if (type == incr_) {
      uint32_t size_hint = 0;
      if (transfer.data.size() >= 4)
        std::memcpy(&size_hint, transfer.data.constData(), sizeof size_hint);
      transfer.data.clear();
      if (!FetchIncrementally(&transfer.data, size_hint)) {
        // A transfer that breaks off yields no partial data, and its outcome stays kTimedOut.
        transfer.data.clear();
        return transfer;
      }
    }
    transfer.outcome = Outcome::kAnswered;
    return transfer;
  }
  return transfer;
}

ClipboardSnapshot XcbSelectionReader::Read() {
  ClipboardSnapshot snapshot;
  snapshot.answered = false;
  const auto owner = Own(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  if (!owner) return snapshot;
  // A clipboard without an owner is a valid, empty answer, unlike a failed request.
  if (owner->owner == XCB_NONE) {
    snapshot.answered = true;
    return snapshot;
  }

  // The text targets in the order they are preferred. An owner that does
  // not list its targets is asked for each.
  std::vector<xcb_atom_t> texts = {utf8_mime_, utf8_string_, XCB_ATOM_STRING,
                                   plain_mime_};
  // These defaults hold when the owner refuses TARGETS: markup is then asked for, the secret hint
  // is not.
  bool offers_html = true;
  bool offers_hint = false;
  const Transfer targets = Fetch(targets_);
  // An owner that stalls here would likely cost another full limit for each further target.
  if (targets.outcome == Outcome::kTimedOut) return snapshot;
  if (targets.outcome == Outcome::kAnswered) {
    const auto* begin =
        reinterpret_cast<const xcb_atom_t*>(targets.data.data());
    const auto* end = begin + targets.data.size() / sizeof(xcb_atom_t);
    const auto offered = [&](xcb_atom_t atom) {
      return std::find(begin, end, atom) != end;
    };
    // Erasing keeps the order of preference among the targets that remain.
    std::erase_if(texts, [&](xcb_atom_t atom) { return !offered(atom); });
    offers_html = offered(html_);
    offers_hint = offered(secret_hint_);
  }

  snapshot.answered = true;
  // The hint comes before the text, so that a secret's text is never requested. A hint that times
  // out ends the read as unanswered, while a refused one lets it go on.
  if (offers_hint) {
    const Transfer hint = Fetch(secret_hint_);
    if (hint.outcome == Outcome::kTimedOut) {
      snapshot.answered = false;
    } else if (hint.outcome == Outcome::kAnswered && hint.data == "secret") {
      snapshot.secret = true;
    }
    if (!snapshot.answered || snapshot.secret) return snapshot;
  }
  for (const xcb_atom_t target : texts) {
    Transfer text = Fetch(target);
    // A refusal moves on to the next target; when all are refused, the snapshot counts as answered
    // with its text left unset.
    if (text.outcome == Outcome::kRefused) continue;
    if (text.outcome == Outcome::kTimedOut) {
      snapshot.answered = false;
      return snapshot;
    }
    // STRING is Latin-1 by the X conventions, and plain text without a charset has to be examined;
    // the other two targets are UTF-8 already.
    if (target == XCB_ATOM_STRING)
      snapshot.text = Latin1ToUtf8(text.data);
    else if (target == plain_mime_)
      snapshot.text = UnlabelledToUtf8(text.data);
    else
      snapshot.text = std::move(text.data);
    break;
  }
  // The page's markup is an extra: when it does not come in time, the text
  // is converted without it.
  if (offers_html) {
    Transfer html = Fetch(html_);
    // A failure here leaves answered true, so the text already read still counts.
    if (html.outcome == Outcome::kAnswered)
      snapshot.html = std::move(html.data);
  }
  return snapshot;
}

}  // namespace detail
