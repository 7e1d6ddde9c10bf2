#include "xcb_selection_reader.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kept_flavours.h"
#include "platform_clipboard.h"
#include "utf8_text.h"

namespace detail {

namespace {

using Clock = std::chrono::steady_clock;

// Properties are read in pieces of this many 32-bit units, so that a big
// text is never held twice in full.
constexpr uint32_t kPieceUnits = 256 * 1024;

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
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  std::unique_ptr<XcbSelectionReader> reader(
      new XcbSelectionReader(connection, std::move(on_changed)));
  if (!reader->wake_.Valid() || !reader->SetUp()) return nullptr;
  return reader;
}

XcbSelectionReader::XcbSelectionReader(xcb_connection_t* connection,
                                       std::function<void()> on_changed)
    : connection_(connection), on_changed_(std::move(on_changed)) {}

XcbSelectionReader::~XcbSelectionReader() { xcb_disconnect(connection_); }

xcb_atom_t XcbSelectionReader::Atom(const char* name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)),
                      name),
      nullptr));
  return reply ? reply->atom : XCB_NONE;
}

bool XcbSelectionReader::SetUp() {
  const xcb_query_extension_reply_t* xfixes =
      xcb_get_extension_data(connection_, &xcb_xfixes_id);
  if (xfixes == nullptr || !xfixes->present) return false;
  const auto version = Own(xcb_xfixes_query_version_reply(
      connection_, xcb_xfixes_query_version(connection_, 1, 0), nullptr));
  if (!version) return false;
  owner_notify_event_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;

  clipboard_ = Atom("CLIPBOARD");
  clipboard_manager_ = Atom("CLIPBOARD_MANAGER");
  property_ = Atom("LUMVIK_CLIPBOARD");
  targets_ = Atom("TARGETS");
  incr_ = Atom("INCR");
  utf8_mime_ = Atom(mime::kUtf8Text);
  utf8_string_ = Atom(mime::kUtf8String);
  plain_mime_ = Atom(mime::kPlainText);
  html_ = Atom(mime::kHtml);
  secret_hint_ = Atom(mime::kSecretHint);

  window_ = NewWindow();
  xcb_flush(connection_);
  return !xcb_connection_has_error(connection_);
}

xcb_window_t XcbSelectionReader::NewWindow() {
  const xcb_screen_t* screen =
      xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0,
                    0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_xfixes_select_selection_input(
      connection_, window, clipboard_,
      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  return window;
}

void XcbSelectionReader::RenewWindow() {
  // The new window watches the owner before the old one goes, so that no
  // change is missed.
  const xcb_window_t old = window_;
  window_ = NewWindow();
  xcb_destroy_window(connection_, old);
  xcb_flush(connection_);
}

void XcbSelectionReader::Wake() { wake_.Wake(); }

void XcbSelectionReader::Stop() { wake_.Stop(); }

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
    while (Event event{xcb_poll_for_event(connection_)}) {
      if ((event->response_type & 0x7f) != owner_notify_event_) return event;
      on_changed_();
    }
    if (wake_.Stopped() || !Connected()) return nullptr;
    int timeout = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - Clock::now());
      if (left.count() <= 0) return nullptr;
      timeout = static_cast<int>(left.count());
    }
    pollfd fds[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0},
                    {wake_.fd(), POLLIN, 0}};
    if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN) != 0) {
      wake_.Take();
      if (!deadline) return nullptr;
    }
  }
}

bool XcbSelectionReader::WaitForWake() {
  // Only a wake-up, a lost connection or Stop() ends this wait; other
  // events (late answers of owners given up on) are dropped.
  while (NextEvent(std::nullopt)) {
  }
  return !wake_.Stopped() && Connected();
}

XcbSelectionReader::Outcome XcbSelectionReader::TakeProperty(QByteArray* data,
                                                             xcb_atom_t* type,
                                                             uint8_t* format) {
  uint32_t offset = 0;
  for (;;) {
    const auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, property_,
                         XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits),
        nullptr));
    if (!reply || reply->type == XCB_NONE) return Outcome::kRefused;
    *type = reply->type;
    *format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    const std::size_t whole =
        std::size_t{static_cast<uint32_t>(length)} + reply->bytes_after;
    if (offset == 0 && static_cast<std::size_t>(data->size()) + whole > room_)
      return Outcome::kTooLarge;
    // A whole property is reserved at once; INCR pieces grow the array as
    // appends do, never by a reservation each.
    if (offset == 0 && data->isEmpty())
      data->reserve(static_cast<qsizetype>(whole));
    data->append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                 length);
    if (reply->bytes_after == 0) return Outcome::kAnswered;
    offset += static_cast<uint32_t>(length) / 4;
  }
}

XcbSelectionReader::Outcome XcbSelectionReader::FetchIncrementally(
    QByteArray* data, uint8_t* format, std::size_t size_hint) {
  // The size an INCR owner announces is a lower bound.
  if (size_hint > room_) return Outcome::kTooLarge;
  data->reserve(static_cast<qsizetype>(size_hint));
  auto deadline = Clock::now() + kOwnerAnswerLimit;
  while (Event event = NextEvent(deadline)) {
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notice =
        reinterpret_cast<xcb_property_notify_event_t*>(event.get());
    if (notice->window != window_ || notice->atom != property_ ||
        notice->state != XCB_PROPERTY_NEW_VALUE)
      continue;
    const qsizetype before = data->size();
    xcb_atom_t type = XCB_NONE;
    const Outcome piece = TakeProperty(data, &type, format);
    if (piece == Outcome::kTooLarge) return piece;
    if (piece != Outcome::kAnswered) continue;
    // Deleting the piece asked for the next one; an empty piece ends it.
    if (data->size() == before) return Outcome::kAnswered;
    deadline = Clock::now() + kOwnerAnswerLimit;
  }
  return Outcome::kTimedOut;
}

XcbSelectionReader::Transfer XcbSelectionReader::Fetch(xcb_atom_t target) {
  Transfer transfer = Request(target);
  if (transfer.outcome == Outcome::kAnswered) {
    room_ -= static_cast<std::size_t>(transfer.data.size());
  } else {
    // Memory goes back at once: nothing of a transfer given up on is used.
    transfer.data = QByteArray();
    if (transfer.outcome != Outcome::kRefused) RenewWindow();
  }
  return transfer;
}

XcbSelectionReader::Transfer XcbSelectionReader::Request(xcb_atom_t target) {
  Transfer transfer;
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, clipboard_, target, property_,
                        XCB_CURRENT_TIME);
  xcb_flush(connection_);
  const auto deadline = Clock::now() + kOwnerAnswerLimit;
  while (Event event = NextEvent(deadline)) {
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
    const auto* answer =
        reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
    if (answer->requestor != window_ || answer->selection != clipboard_ ||
        answer->target != target)
      continue;
    xcb_atom_t type = XCB_NONE;
    transfer.outcome =
        answer->property == XCB_NONE
            ? Outcome::kRefused
            : TakeProperty(&transfer.data, &type, &transfer.format);
    if (transfer.outcome != Outcome::kAnswered || type != incr_)
      return transfer;
    uint32_t size_hint = 0;
    if (transfer.data.size() >= 4)
      std::memcpy(&size_hint, transfer.data.constData(), sizeof size_hint);
    transfer.data.clear();
    transfer.outcome =
        FetchIncrementally(&transfer.data, &transfer.format, size_hint);
    return transfer;
  }
  return transfer;
}

ClipboardSnapshot XcbSelectionReader::Read() {
  ClipboardSnapshot unanswered;
  unanswered.answered = false;
  // A read past the limit is abandoned: answered, with nothing to convert,
  // the clipboard is left as it is until it changes.
  const ClipboardSnapshot too_large;
  room_ = kOwnerReadLimit;
  const auto owner = Own(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  if (!owner) return unanswered;
  ClipboardSnapshot snapshot;
  if (owner->owner == XCB_NONE) return snapshot;

  // The text targets in the order they are preferred. An owner that does
  // not list its targets is asked for each.
  std::vector<xcb_atom_t> texts = {utf8_mime_, utf8_string_, XCB_ATOM_STRING,
                                   plain_mime_};
  bool offers_html = true;
  bool offers_hint = false;
  std::vector<xcb_atom_t> offered;
  const Transfer targets = Fetch(targets_);
  if (targets.outcome == Outcome::kTimedOut) return unanswered;
  if (targets.outcome == Outcome::kTooLarge) return too_large;
  if (targets.outcome == Outcome::kAnswered) {
    const auto* begin =
        reinterpret_cast<const xcb_atom_t*>(targets.data.data());
    offered.assign(begin, begin + targets.data.size() / sizeof(xcb_atom_t));
    if (offered.size() > kOwnerMostFlavours) return too_large;
    const auto offers = [&](xcb_atom_t atom) {
      return std::find(offered.begin(), offered.end(), atom) != offered.end();
    };
    std::erase_if(texts, [&](xcb_atom_t atom) { return !offers(atom); });
    offers_html = offers(html_);
    offers_hint = offers(secret_hint_);
  }

  if (offers_hint) {
    const Transfer hint = Fetch(secret_hint_);
    if (hint.outcome == Outcome::kTimedOut) return unanswered;
    if (hint.outcome == Outcome::kTooLarge) return too_large;
    if (hint.outcome == Outcome::kAnswered && hint.data == "secret") {
      snapshot.secret = true;
      return snapshot;
    }
  }
  for (const xcb_atom_t target : texts) {
    Transfer text = Fetch(target);
    if (text.outcome == Outcome::kRefused) continue;
    if (text.outcome == Outcome::kTimedOut) return unanswered;
    if (text.outcome == Outcome::kTooLarge) return too_large;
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
    if (html.outcome == Outcome::kTooLarge) return too_large;
    if (html.outcome == Outcome::kAnswered)
      snapshot.html = std::move(html.data);
  }
  // The rest goes back beside the conversion as it came; where any of it
  // cannot be read in time, the clipboard is left as it is.
  if (!snapshot.text && !snapshot.html) return snapshot;
  switch (ReadKept(offered, &snapshot.kept)) {
    case Outcome::kTimedOut:
      return unanswered;
    case Outcome::kTooLarge:
      return too_large;
    default:
      return snapshot;
  }
}

XcbSelectionReader::Outcome XcbSelectionReader::ReadKept(
    const std::vector<xcb_atom_t>& offered, QList<KeptFlavour>* kept) {
  LearnNames(offered);
  std::vector<xcb_atom_t> asked;
  for (const xcb_atom_t target : offered) {
    const QByteArray& type = names_[target];
    if (!KeptAsItCame(type) ||
        std::find(asked.begin(), asked.end(), target) != asked.end())
      continue;
    asked.push_back(target);
    Transfer flavour = Fetch(target);
    if (flavour.outcome == Outcome::kTimedOut ||
        flavour.outcome == Outcome::kTooLarge)
      return flavour.outcome;
    // Atoms, numbers and X resources mean something to their owner alone;
    // only bytes can be offered again.
    if (flavour.outcome == Outcome::kAnswered && flavour.format == 8)
      kept->append({type, std::move(flavour.data)});
  }
  return Outcome::kAnswered;
}

void XcbSelectionReader::LearnNames(const std::vector<xcb_atom_t>& atoms) {
  if (names_.size() > 8 * kOwnerMostFlavours) names_.clear();
  // Asked all at once, so that a long list costs one round trip.
  std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
  for (const xcb_atom_t atom : atoms)
    if (atom != XCB_NONE && !names_.contains(atom))
      asked.emplace_back(atom, xcb_get_atom_name(connection_, atom));
  for (const auto& [atom, cookie] : asked) {
    const auto reply =
        Own(xcb_get_atom_name_reply(connection_, cookie, nullptr));
    names_[atom] = reply
                       ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                    xcb_get_atom_name_name_length(reply.get()))
                       : QByteArray();
  }
}

}  // namespace detail
