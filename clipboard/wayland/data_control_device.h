// A seat's data-control device, whichever of the two protocols the
// compositor offers, seen through one interface: offers and sources are
// plain proxies, and the device's events go to one listener.
#pragma once

#include <wayland-client.h>

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>

namespace detail {

class DataControlDevice {
 public:
  // What the device and the objects it made report.
  class Listener {
   public:
    virtual void OfferIntroduced(wl_proxy* offer) = 0;
    virtual void OfferType(wl_proxy* offer, const char* mime_type) = 0;
    // The offer brought in last, or null for an empty selection.
    virtual void Selection(wl_proxy* offer) = 0;
    virtual void PrimarySelection(wl_proxy* offer) = 0;
    virtual void Finished() = 0;
    // Owns fd.
    virtual void Send(wl_proxy* source, const char* mime_type, int fd) = 0;
    virtual void Cancelled(wl_proxy* source) = 0;

   protected:
    ~Listener() = default;
  };

  // The manager globals, in the order they are preferred.
  enum class Manager { kExt, kWlr };
  static std::optional<Manager> ManagerNamed(const char* interface);
  static const char* NameOf(Manager manager);

  // Binds the manager that is registry global `name` and makes its device
  // for the seat.
  static std::unique_ptr<DataControlDevice> Bind(wl_registry* registry,
                                                 Manager manager, uint32_t name,
                                                 wl_seat* seat,
                                                 Listener* listener);
  virtual ~DataControlDevice() = default;

  virtual const char* Protocol() const = 0;
  // Asks the offer's owner to write the data in mime_type to fd, which the
  // request duplicates.
  virtual void Receive(wl_proxy* offer, const char* mime_type, int fd) = 0;
  virtual void DestroyOffer(wl_proxy* offer) = 0;
  // A new source offering the types, made the selection.
  virtual wl_proxy* SetSelection(const QList<QByteArray>& mime_types) = 0;
  virtual void DestroySource(wl_proxy* source) = 0;
};

}  // namespace detail
