/*
 * Runs the whole exchange with the compositor on one thread without an event loop: whatever has to
 * wait does so in Pump(), which polls, dispatches events and feeds pending deliveries. The
 * listener methods therefore run inside Pump(), and change offers_, sources_, deliveries_ and
 * selection_ while Roundtrip(), Fetch() or WaitForWake() is waiting. Those callers look at lost_
 * and selection_changes_ afterwards to learn what happened. Connect() has to succeed first; Read()
 * then notes the selection count that a conditional Write() compares with.
 */
#include "data_control_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kept_flavours.h"
#include "utf8_text.h"

namespace detail {

namespace {

Q_LOGGING_CATEGORY(lcDataControl, "lumvik.clipboard.wayland")

enum class Charset { kUtf8, kLatin1, kUnlabelled };
// Pairs a MIME type to ask for with the way its bytes become UTF-8.
struct TextFlavour {
  const char* mime_type;
  Charset charset;
};
// The text flavours in the order they are read, as on X11: those that name
// their charset first.
constexpr TextFlavour kTextFlavours[] = {
    {mime::kUtf8Text, Charset::kUtf8},
    {mime::kUtf8String, Charset::kUtf8},
    {mime::kLatin1String, Charset::kLatin1},
    {mime::kPlainText, Charset::kUnlabelled},
    {mime::kUnlabelledText, Charset::kUnlabelled},
};
// Our copy's text is UTF-8, under each name that says so or says nothing.
const char* const kTextWritten[] = {mime::kUtf8Text, mime::kUtf8String,
                                    mime::kPlainText};

// Takes the bytes by value so that UTF-8, the usual case, passes through without a conversion; it
// is not validated here.
QByteArray Decoded(QByteArray bytes, Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      return bytes;
    case Charset::kLatin1:
      return Latin1ToUtf8(bytes);
    case Charset::kUnlabelled:
      return UnlabelledToUtf8(bytes);
  }
  return bytes;
}

bool IsWrittenText(const char* mime_type) {
  return std::any_of(
      std::begin(kTextWritten), std::end(kTextWritten),
      [&](const char* text) { return std::strcmp(mime_type, text) == 0; });
}

// Rounds up, as poll() takes whole milliseconds: with 0.4 ms left, rounding down would give 0 and
// spin until the deadline. A deadline already past gives 0, never a negative number, which poll()
// would take as no limit.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::unique_ptr<DataControlSession> DataControlSession::Connect(
    const QByteArray& display_name, OnChanged on_changed, QString* failure) {
  wl_display* display = wl_display_connect(display_name.constData());
  if (display == nullptr) {
    *failure = QStringLiteral(
                   "cannot connect to the Wayland compositor "
                   "\"%1\": %2")
                   .arg(QString::fromLocal8Bit(display_name),
                        QString::fromLocal8Bit(std::strerror(errno)));
    return nullptr;
  }
  // From here the session owns the display, so each early return below disconnects through the
  // destructor, however far the setup came.
  std::unique_ptr<DataControlSession> session(
      new DataControlSession(display, std::move(on_changed)));
  if (!session->wake_.Valid()) {
    *failure = QStringLiteral("eventfd: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return nullptr;
  }
  if (!session->SetUp(failure)) return nullptr;
  return session;
}

// For process 4321 the marker is "application/x-lumvik-copy;pid=4321". The pid keeps a copy made
// by another running instance from passing for ours.
DataControlSession::DataControlSession(wl_display* display,
                                       OnChanged on_changed)
    : display_(display),
      on_changed_(std::move(on_changed)),
      marker_("application/x-lumvik-copy;pid=" + QByteArray::number(getpid())) {
}

// Offers and sources are destroyed through device_, so they go before it, and every proxy goes
// before the disconnect that frees the display. Clearing the deliveries closes their pipes, so a
// program still pasting sees the end of its data. device_ is null when SetUp() stopped early.
DataControlSession::~DataControlSession() {
  deliveries_.clear();
  if (device_) {
    for (const auto& offer : offers_) device_->DestroyOffer(offer.first);
    for (const auto& source : sources_) device_->DestroySource(source.first);
    device_.reset();
  }
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// Runs once for each global announced during the first round trip of SetUp(). The manager is only
// noted here and bound later, because a preferred one may still follow.
void DataControlSession::Global(void* self, wl_registry* registry,
                                uint32_t name, const char* interface,
                                uint32_t) {
  auto* session = static_cast<DataControlSession*>(self);
  if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    // The first seat: a desktop has one.
    if (session->seat_ == nullptr)
      session->seat_ = static_cast<wl_seat*>(
          wl_registry_bind(registry, name, &wl_seat_interface, 1));
    return;
  }
  const auto manager = DataControlDevice::ManagerNamed(interface);
  // The lower Manager value wins whichever is announced first; the registry name is stored with
  // it, as both are needed to bind.
  if (manager && (!session->manager_ || *manager < *session->manager_)) {
    session->manager_ = manager;
    session->manager_name_ = name;
  }
}

// Nothing to do, but the listener needs the entry: libwayland aborts on an event whose handler is
// null.
void DataControlSession::GlobalRemoved(void*, wl_registry*, uint32_t) {}

// Takes two round trips: the first collects the globals, the second brings the new device's first
// events or the compositor's refusal. lost_ is tested besides the second result, because an answer
// can arrive in the same round that ends the device.
bool DataControlSession::SetUp(QString* failure) {
  static constexpr wl_registry_listener kRegistryListener = {
      .global = &Global,
      .global_remove = &GlobalRemoved,
  };
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (!Roundtrip()) {
    *failure = QStringLiteral("the Wayland compositor did not answer");
    return false;
  }
  if (!manager_) {
    *failure = QStringLiteral("the Wayland compositor offers neither %1 nor %2")
                   .arg(QLatin1String(DataControlDevice::NameOf(
                            DataControlDevice::Manager::kExt)),
                        QLatin1String(DataControlDevice::NameOf(
                            DataControlDevice::Manager::kWlr)));
    return false;
  }
  if (seat_ == nullptr) {
    *failure = QStringLiteral("the Wayland compositor has no seat");
    return false;
  }
  device_ =
      DataControlDevice::Bind(registry_, *manager_, manager_name_, seat_, this);
  // The device's first event is the selection as it stands.
  if (!Roundtrip() || lost_) {
    *failure = QStringLiteral("the Wayland compositor refused %1 (error %2)")
                   .arg(QLatin1String(device_->Protocol()))
                   .arg(wl_display_get_error(display_));
    return false;
  }
  return true;
}

// Does one poll() at most and then returns, even if nothing the caller wants has come, so callers
// loop and check their own deadline. A deadline of nullopt waits without limit unless a delivery
// is pending.
DataControlSession::Woken DataControlSession::Pump(
    std::optional<Clock::time_point> deadline, int incoming) {
  Woken woken;
  // prepare_read refuses while events are still queued, so these are dispatched first. Polling
  // with events left in the queue could sleep on something that has already arrived.
  while (!lost_ && wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) lost_ = true;
  }
  if (lost_ || wake_.Stopped()) {
    // Each successful prepare_read must be paired with a read or a cancel. With lost_ set, the
    // loop above ended without a successful one, so there is nothing to cancel.
    if (!lost_) wl_display_cancel_read(display_);
    woken.lost = true;
    return woken;
  }
  // A full socket buffer is tried again on the next round.
  wl_display_flush(display_);

  // The positions matter below: 0 is the compositor, 1 the wake-up, 2 the incoming pipe if there
  // is one, and the deliveries follow in their own order.
  std::vector<pollfd> fds = {{wl_display_get_fd(display_), POLLIN, 0},
                             {wake_.fd(), POLLIN, 0}};
  if (incoming >= 0) fds.push_back({incoming, POLLIN, 0});
  const std::size_t first_delivery = fds.size();
  // The earliest deadline sets the timeout: a caller that allows 3 s and a delivery with 1 s left
  // make poll() wait 1 s at most, so that a stalled reader is dropped on time.
  for (const Delivery& delivery : deliveries_) {
    fds.push_back({delivery.pipe.fd(), POLLOUT, 0});
    deadline =
        deadline ? std::min(*deadline, delivery.deadline) : delivery.deadline;
  }
  const int timeout = deadline ? MillisecondsUntil(*deadline) : -1;
  // An interrupted poll() leaves every revents at 0, so the round passes as if nothing had come
  // and the caller tries again.
  if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) lost_ = true;

  // Reading also ends the prepared read; the other branch has to cancel it. A hang-up counts as
  // loss only when no data is left to read with it.
  if ((fds[0].revents & POLLIN) != 0) {
    if (wl_display_read_events(display_) < 0) lost_ = true;
  } else {
    wl_display_cancel_read(display_);
    if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) lost_ = true;
  }
  // Events may add deliveries; only those polled are served now.
  const std::size_t polled = deliveries_.size();
  if (!lost_ && wl_display_dispatch_pending(display_) < 0) lost_ = true;
  Deliver(polled, std::vector<pollfd>(fds.begin() + first_delivery, fds.end()));

  if ((fds[1].revents & POLLIN) != 0) {
    wake_.Take();
    woken.wake = true;
  }
  // Any event counts, not just POLLIN: a writer that closes without sending may show only as
  // POLLHUP, and a read is what turns that into end of file.
  woken.incoming = incoming >= 0 && fds[2].revents != 0;
  woken.lost = lost_ || wake_.Stopped();
  return woken;
}

// Relies on ready[i] belonging to deliveries_[i] for the first polled entries. Those added by
// events since then lie behind them and are kept untouched. Erasing an entry closes its pipe,
// which is how the reader learns that the data is complete.
void DataControlSession::Deliver(std::size_t polled,
                                 const std::vector<pollfd>& ready) {
  const Clock::time_point now = Clock::now();
  std::size_t index = 0;
  std::erase_if(deliveries_, [&](Delivery& delivery) {
    if (index >= polled) return false;
    const short revents = ready[index++].revents;
    // Not writable yet: kept until its time runs out.
    if (revents == 0) return now >= delivery.deadline;
    bool progress = false;
    const PipeStep step = delivery.pipe.WriteAvailable(&progress);
    // Finished and failed deliveries both go; an error such as a closed reader also arrives here,
    // as the write then fails.
    if (step != PipeStep::kWaiting) return true;
    // The limit is on silence, not on the whole transfer, so a slow reader that keeps taking data
    // is served to the end.
    if (progress) delivery.deadline = now + kOwnerAnswerLimit;
    return now >= delivery.deadline;
  });
}

// Sends a sync request and pumps until its callback comes; as the compositor handles requests in
// order, all earlier ones are then done and their events dispatched. True means only that the
// answer came.
bool DataControlSession::Roundtrip() {
  // Lives on this stack frame, which the callback may outlast when the wait is given up; hence the
  // user data is cleared at the end.
  bool done = false;
  static constexpr wl_callback_listener kDone = {
      .done =
          [](void* flag, wl_callback* callback, uint32_t) {
            if (flag != nullptr) *static_cast<bool*>(flag) = true;
            wl_callback_destroy(callback);
          },
  };
  wl_callback* callback = wl_display_sync(display_);
  wl_callback_add_listener(callback, &kDone, &done);
  const Clock::time_point deadline = Clock::now() + kCompositorLimit;
  while (!done) {
    const Woken woken = Pump(deadline, -1);
    // Pump() has already taken the wake-up, so it would be lost to WaitForWake() if it were not
    // noted here.
    if (woken.wake) woken_ = true;
    if (woken.lost || Clock::now() >= deadline) break;
  }
  // A late answer finds no flag to set.
  if (!done)
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(callback), nullptr);
  return done;
}

bool DataControlSession::WaitForWake() {
  for (;;) {
    // Returns at once for a wake-up noted during an earlier read or write, unless the session has
    // ended meanwhile.
    if (std::exchange(woken_, false)) return !lost_ && !wake_.Stopped();
    const Woken woken = Pump(std::nullopt, -1);
    if (woken.lost) return false;
    if (woken.wake) return true;
  }
}

// Asks the selection's owner for one type and gathers the answer until end of file. selection_
// must be a live offer, as Read() has checked.
DataControlSession::Transfer DataControlSession::Fetch(const char* mime_type) {
  int ends[2];
  // Close-on-exec keeps a child process from inheriting the write end, which would hold back the
  // end of file.
  if (pipe2(ends, O_CLOEXEC) != 0) return {Outcome::kFailed, {}};
  device_->Receive(selection_, mime_type, ends[1]);
  // libwayland has duplicated the descriptor for sending. Were ours left open, the pipe would
  // never report its end, even after the owner closed its side.
  close(ends[1]);
  PipeReader reader(ends[0], static_cast<qsizetype>(room_));
  const quint64 changes = selection_changes_;
  Clock::time_point deadline = Clock::now() + kOwnerAnswerLimit;
  for (;;) {
    const Woken woken = Pump(deadline, reader.fd());
    if (woken.wake) woken_ = true;
    if (woken.lost) return {Outcome::kFailed, {}};
    // Checked before the pipe, so that data from the replaced selection is not returned as an
    // answer. Its offer is already destroyed by now.
    if (selection_changes_ != changes) return {Outcome::kChanged, {}};
    if (woken.incoming) {
      bool progress = false;
      switch (reader.ReadAvailable(&progress)) {
        case PipeStep::kDone: {
          QByteArray data = reader.Take();
          // All flavours share one budget: with 100 bytes left, a 30-byte text leaves 70 for the
          // next. The reader reports anything above its limit as too large, so this cannot go
          // below zero.
          room_ -= static_cast<std::size_t>(data.size());
          return {Outcome::kAnswered, std::move(data)};
        }
        case PipeStep::kFailed:
          return {Outcome::kFailed, {}};
        case PipeStep::kTooLarge:
          return {Outcome::kTooLarge, {}};
        case PipeStep::kWaiting:
          break;
      }
      // Each piece that arrives grants the owner the full time again.
      if (progress) deadline = Clock::now() + kOwnerAnswerLimit;
    }
    if (Clock::now() >= deadline) return {Outcome::kTimedOut, {}};
  }
}

ClipboardSnapshot DataControlSession::Read() {
  // The selection as it is now, not as the last event that came said.
  if (!Roundtrip()) return ClipboardSnapshot::Unanswered();
  ClipboardSnapshot snapshot;
  // Taken after the round trip, so that events already on their way count as before the read;
  // Write() compares with this number.
  read_from_ = selection_changes_;
  room_ = kOwnerReadLimit;
  // Our own copy is never read back.
  const auto offer = offers_.find(selection_);
  // An empty clipboard ends here too: selection_ is then null and has no entry.
  if (offer == offers_.end() || offer->second.ours) return snapshot;
  // A copy: the offer goes when the selection changes during a read.
  const QList<QByteArray> types = offer->second.types;
  if (static_cast<std::size_t>(types.size()) > kOwnerMostFlavours)
    return snapshot;
  const auto offered = [&](const char* type) {
    return types.contains(QByteArray(type));
  };
  // Gives what a transfer that did not answer means for the whole read.
  const auto unanswered = [](const Transfer& transfer) {
    ClipboardSnapshot left_alone;
    // A read overtaken by a new selection is dropped by the caller, which
    // reads the new one; one that is too large is left alone for good.
    if (transfer.outcome == Outcome::kTooLarge)
      qCWarning(lcDataControl,
                "a copy of over %zu bytes, all its flavours together, is "
                "left as it is",
                kOwnerReadLimit);
    // Timeouts and failures are thus the outcomes marked unanswered.
    left_alone.answered = transfer.outcome == Outcome::kChanged ||
                          transfer.outcome == Outcome::kTooLarge;
    return left_alone;
  };

  // Asked before anything else, so that the content of a copy marked secret is never requested.
  // Any other value of the hint lets the read go on.
  if (offered(mime::kSecretHint)) {
    const Transfer hint = Fetch(mime::kSecretHint);
    if (hint.outcome != Outcome::kAnswered) return unanswered(hint);
    if (hint.data == "secret") {
      snapshot.secret = true;
      return snapshot;
    }
  }
  // The first type offered in the table's order decides, not the owner's order: with both an
  // unlabelled and a UTF-8 text on offer, the UTF-8 one is read.
  for (const TextFlavour& flavour : kTextFlavours) {
    if (!offered(flavour.mime_type)) continue;
    Transfer text = Fetch(flavour.mime_type);
    if (text.outcome != Outcome::kAnswered) return unanswered(text);
    snapshot.text = Decoded(std::move(text.data), flavour.charset);
    break;
  }
  // The page's markup is an extra: when it does not come in time, the text
  // is converted without it.
  if (offered(mime::kHtml)) {
    Transfer html = Fetch(mime::kHtml);
    // A change or an exceeded budget ends the whole read; a timeout or failure merely leaves html
    // unset.
    if (html.outcome == Outcome::kChanged || html.outcome == Outcome::kTooLarge)
      return unanswered(html);
    if (html.outcome == Outcome::kAnswered)
      snapshot.html = std::move(html.data);
  }
  // The rest goes back beside the conversion as it came; where any of it
  // cannot be read in time, the clipboard is left as it is.
  if (!snapshot.text && !snapshot.html) return snapshot;
  // An incomplete list never leaves this function: any other outcome replaces the snapshot with an
  // empty one.
  const Outcome kept = ReadKept(types, &snapshot.kept);
  if (kept != Outcome::kAnswered) return unanswered({kept, {}});
  return snapshot;
}

DataControlSession::Outcome DataControlSession::ReadKept(
    const QList<QByteArray>& offered, QList<KeptFlavour>* kept) {
  QList<QByteArray> asked;
  for (const QByteArray& type : offered) {
    // An owner may list a type twice; it is fetched once, so that it neither uses up the budget
    // twice nor appears twice in our copy.
    if (!KeptAsItCame(type) || asked.contains(type)) continue;
    asked.append(type);
    Transfer flavour = Fetch(type.constData());
    if (flavour.outcome != Outcome::kAnswered) return flavour.outcome;
    kept->append({type, std::move(flavour.data)});
  }
  return Outcome::kAnswered;
}

bool DataControlSession::Write(const ClipboardSnapshot& content,
                               bool only_if_unchanged) {
  if (lost_) return false;
  // The round trip brings in selection events still under way before the counts are compared. If
  // the read began at count 5 and another program has copied since, the count is 6 and nothing is
  // written.
  if (only_if_unchanged && (!Roundtrip() || selection_changes_ != read_from_))
    return false;
  // The compositor repeats these types in the offer it sends back to us, where OfferType()
  // recognises the marker.
  QList<QByteArray> types = {marker_};
  if (content.text)
    for (const char* type : kTextWritten) types.append(type);
  if (content.html) types.append(mime::kHtml);
  for (const KeptFlavour& flavour : content.kept) types.append(flavour.type);
  // Stored before the round trip, because a paste request may already be dispatched during it and
  // Send() looks the source up here. An earlier source stays until it is cancelled.
  sources_.emplace(device_->SetSelection(types), content);
  return Roundtrip();
}

bool DataControlSession::HoldsOwnCopy() const {
  const auto offer = offers_.find(selection_);
  return offer != offers_.end() && offer->second.ours;
}

void DataControlSession::OfferIntroduced(wl_proxy* offer) {
  offers_.emplace(offer, Offer());
}

// The marker is checked apart from the list, so our copy is recognised even when the marker comes
// after the list is full.
void DataControlSession::OfferType(wl_proxy* offer, const char* mime_type) {
  Offer& described = offers_[offer];
  if (marker_ == mime_type) described.ours = true;
  // One more than the most tells that there were too many.
  if (static_cast<std::size_t>(described.types.size()) <= kOwnerMostFlavours)
    described.types.append(mime_type);
}

// The offer's types have arrived before this event, so whether it is ours is already known. A null
// offer means the clipboard was emptied. selection_ has to be set before on_changed_ is called, as
// HoldsOwnCopy() looks it up.
void DataControlSession::Selection(wl_proxy* offer) {
  if (selection_ != nullptr) {
    device_->DestroyOffer(selection_);
    offers_.erase(selection_);
  }
  selection_ = offer;
  ++selection_changes_;
  on_changed_(HoldsOwnCopy());
}

void DataControlSession::PrimarySelection(wl_proxy* offer) {
  // Left to its owner: let go at once.
  if (offer == nullptr) return;
  // It was introduced like any other offer and has an entry, which would otherwise stay until the
  // session ends.
  device_->DestroyOffer(offer);
  offers_.erase(offer);
}

// The device gives no more events, so this is treated as a lost connection, which ends every wait.
void DataControlSession::Finished() { lost_ = true; }

// Must answer every request, even for an unknown source or type: data then stays empty, and
// closing the pipe gives the reader an end of file instead of a wait.
void DataControlSession::Send(wl_proxy* source, const char* mime_type, int fd) {
  QByteArray data;
  const auto served = sources_.find(source);
  if (served != sources_.end()) {
    const ClipboardSnapshot& content = served->second;
    if (content.text && IsWrittenText(mime_type)) {
      data = *content.text;
    } else if (content.html && std::strcmp(mime_type, mime::kHtml) == 0) {
      data = *content.html;
    } else {
      for (const KeptFlavour& flavour : content.kept)
        if (flavour.type == mime_type) data = flavour.bytes;
    }
  }
  // Most texts fit the pipe at once; a longer one, or a slow reader, is
  // served as the pipe takes it.
  PipeWriter pipe(fd, std::move(data));
  bool progress = false;
  // When the write finished or failed, pipe closes the descriptor as it goes out of scope;
  // otherwise it moves to deliveries_ for Pump() to continue.
  if (pipe.WriteAvailable(&progress) == PipeStep::kWaiting)
    deliveries_.push_back({std::move(pipe), Clock::now() + kOwnerAnswerLimit});
}

// Another selection has replaced this source. Deliveries under way continue, as each holds its own
// data and not a reference into sources_.
void DataControlSession::Cancelled(wl_proxy* source) {
  device_->DestroySource(source);
  sources_.erase(source);
}

}  // namespace detail
