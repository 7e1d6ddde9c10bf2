// The Wayland side of the data-control clipboard: a connection of its own to
// the compositor, the seat's data-control device, the selection's offers
// and their MIME types, reads through pipes with a time limit, and data
// sources of our own for what we write. Used by one thread only, apart from
// Wake() and Stop(). The primary selection is never read or set.
#pragma once

#include <poll.h>
#include <wayland-client.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data_control_device.h"
#include "pipe_transfer.h"
#include "platform_clipboard.h"
#include "wake_up.h"

namespace detail {

class DataControlSession : private DataControlDevice::Listener {
 public:
  // The compositor itself answers within this.
  static constexpr std::chrono::milliseconds kCompositorLimit{3000};
  // Called on the session's thread for every new selection; ours says
  // whether it is a copy that this session wrote.
  using OnChanged = std::function<void(bool ours)>;

  // Connects to the compositor that display names (as WAYLAND_DISPLAY
  // would) and takes its ext_data_control_manager_v1, else its
  // zwlr_data_control_manager_v1. nullptr when that fails, with the cause
  // in *failure.
  static std::unique_ptr<DataControlSession> Connect(const QByteArray& display,
                                                     OnChanged on_changed,
                                                     QString* failure);
  ~DataControlSession();
  DataControlSession(const DataControlSession&) = delete;
  DataControlSession& operator=(const DataControlSession&) = delete;

  // The manager's interface name.
  const char* Protocol() const { return device_->Protocol(); }
  // Waits for Wake(), serving the compositor and those who paste our copy
  // meanwhile. False once the connection is lost or Stop() was called.
  bool WaitForWake();
  // Reads the selection, giving up on an owner that stalls, and stops as
  // soon as the selection changes.
  ClipboardSnapshot Read();
  // Makes content the selection, served from here, and returns once the
  // compositor has it. With only_if_unchanged, does nothing when the
  // selection changed since the last Read() began. False when nothing was
  // written.
  bool Write(const ClipboardSnapshot& content, bool only_if_unchanged);
  // Whether the selection is a copy this session wrote.
  bool HoldsOwnCopy() const;

  // From any thread: ends a wait at once.
  void Wake() { wake_.Wake(); }
  void Stop() { wake_.Stop(); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Offer {
    // In the owner's order, up to one more than kOwnerMostFlavours.
    QList<QByteArray> types;
    bool ours = false;
  };
  enum class Outcome { kAnswered, kTimedOut, kFailed, kTooLarge, kChanged };
  struct Transfer {
    Outcome outcome;
    QByteArray data;
  };
  struct Delivery {
    PipeWriter pipe;
    Clock::time_point deadline;
  };
  // What one wait ended with.
  struct Woken {
    bool lost = false;
    bool wake = false;
    bool incoming = false;
  };

  DataControlSession(wl_display* display, OnChanged on_changed);
  bool SetUp(QString* failure);
  static void Global(void* self, wl_registry* registry, uint32_t name,
                     const char* interface, uint32_t version);
  static void GlobalRemoved(void* self, wl_registry* registry, uint32_t name);

  // One wait for the compositor, Wake(), the incoming pipe if any and our
  // deliveries, until the deadline; handles what came.
  Woken Pump(std::optional<Clock::time_point> deadline, int incoming);
  void Deliver(std::size_t polled, const std::vector<pollfd>& ready);
  // Waits until the compositor has handled everything sent so far.
  bool Roundtrip();
  Transfer Fetch(const char* mime_type);
  // Reads the offered flavours that are kept as they came, in the owner's
  // order; kAnswered, or the outcome that ends the read.
  Outcome ReadKept(const QList<QByteArray>& offered, QList<KeptFlavour>* kept);

  void OfferIntroduced(wl_proxy* offer) override;
  void OfferType(wl_proxy* offer, const char* mime_type) override;
  void Selection(wl_proxy* offer) override;
  void PrimarySelection(wl_proxy* offer) override;
  void Finished() override;
  void Send(wl_proxy* source, const char* mime_type, int fd) override;
  void Cancelled(wl_proxy* source) override;

  wl_display* display_;
  WakeUp wake_;
  OnChanged on_changed_;
  // Marks the copies this session writes, so that their offers are known.
  QByteArray marker_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::optional<DataControlDevice::Manager> manager_;
  uint32_t manager_name_ = 0;
  std::unique_ptr<DataControlDevice> device_;
  // A Wake() that came while a read waited, for the next WaitForWake().
  bool woken_ = false;
  bool lost_ = false;
  std::unordered_map<wl_proxy*, Offer> offers_;
  wl_proxy* selection_ = nullptr;
  // Counts selection events; a read remembers where it began.
  quint64 selection_changes_ = 0;
  quint64 read_from_ = 0;
  // What is left of kOwnerReadLimit in the read under way.
  std::size_t room_ = kOwnerReadLimit;
  // Our sources, each with what it serves, until the compositor cancels
  // them.
  std::unordered_map<wl_proxy*, ClipboardSnapshot> sources_;
  std::vector<Delivery> deliveries_;
};

}  // namespace detail
