/*
 * Runs either of two data-control protocols through the same code. Device is a template over a
 * protocol description P, which supplies the types and calls; Bind picks the description and hides
 * it behind DataControlDevice. Requests go from the virtual methods straight to P, and events come
 * back through static callbacks that find the listener by the pointer registered with them. Offers
 * and sources cross the interface as wl_proxy pointers and are cast back inside.
 */
#include "data_control_device.h"

#include <cstring>

#include "data_control_protocol.h"

namespace detail {

namespace {

template <typename P>
class Device final : public DataControlDevice {
 public:
  // Takes over the manager, which the destructor releases. The listener is only borrowed and must
  // outlive the events.
  Device(typename P::Manager* manager, wl_seat* seat, Listener* listener)
      : manager_(manager),
        device_(P::GetDevice(manager, seat)),
        listener_(listener) {
    // The proxies keep this address, so the object must not move while they live.
    P::AddDeviceListener(device_, &kDeviceListener, this);
  }

  ~Device() override {
    P::DestroyDevice(device_);
    P::DestroyManager(manager_);
  }

  const char* Protocol() const override { return P::kName; }

  void Receive(wl_proxy* offer, const char* mime_type, int fd) override {
    P::Receive(AsOffer(offer), mime_type, fd);
  }

  void DestroyOffer(wl_proxy* offer) override {
    P::DestroyOffer(AsOffer(offer));
  }

  // The caller keeps the returned source and ends it with DestroySource; the destructor does not
  // destroy it.
  wl_proxy* SetSelection(const QList<QByteArray>& mime_types) override {
    typename P::Source* source = P::CreateSource(manager_);
    P::AddSourceListener(source, &kSourceListener, this);
    // The types must be offered before the source becomes the selection; the protocols refuse
    // later ones.
    for (const QByteArray& type : mime_types)
      P::OfferType(source, type.constData());
    P::SetSelection(device_, source);
    return reinterpret_cast<wl_proxy*>(source);
  }

  void DestroySource(wl_proxy* source) override {
    P::DestroySource(reinterpret_cast<typename P::Source*>(source));
  }

 private:
  static typename P::Offer* AsOffer(wl_proxy* offer) {
    return reinterpret_cast<typename P::Offer*>(offer);
  }
  static wl_proxy* AsProxy(typename P::Offer* offer) {
    return reinterpret_cast<wl_proxy*>(offer);
  }
  static Listener* To(void* self) {
    return static_cast<Device*>(self)->listener_;
  }

  static void OnDataOffer(void* self, typename P::Device*,
                          typename P::Offer* offer) {
    // The offer's types arrive as events of its own, so its listener goes on as soon as the offer
    // is introduced, before those events are dispatched.
    P::AddOfferListener(offer, &kOfferListener, self);
    To(self)->OfferIntroduced(AsProxy(offer));
  }
  static void OnSelection(void* self, typename P::Device*,
                          typename P::Offer* offer) {
    // A null offer stays null through the cast, which is how an empty selection reaches the
    // listener.
    To(self)->Selection(AsProxy(offer));
  }
  static void OnFinished(void* self, typename P::Device*) {
    To(self)->Finished();
  }
  static void OnPrimarySelection(void* self, typename P::Device*,
                                 typename P::Offer* offer) {
    To(self)->PrimarySelection(AsProxy(offer));
  }
  static void OnOffer(void* self, typename P::Offer* offer,
                      const char* mime_type) {
    To(self)->OfferType(AsProxy(offer), mime_type);
  }
  static void OnSend(void* self, typename P::Source* source,
                     const char* mime_type, int32_t fd) {
    To(self)->Send(reinterpret_cast<wl_proxy*>(source), mime_type, fd);
  }
  static void OnCancelled(void* self, typename P::Source* source) {
    To(self)->Cancelled(reinterpret_cast<wl_proxy*>(source));
  }

  // Static because libwayland keeps the pointer to the table, not a copy of it.
  static constexpr typename P::DeviceListener kDeviceListener = {
      .data_offer = &OnDataOffer,
      .selection = &OnSelection,
      .finished = &OnFinished,
      .primary_selection = &OnPrimarySelection,
  };
  static constexpr typename P::OfferListener kOfferListener = {
      .offer = &OnOffer,
  };
  static constexpr typename P::SourceListener kSourceListener = {
      .send = &OnSend,
      .cancelled = &OnCancelled,
  };

  typename P::Manager* manager_;
  typename P::Device* device_;
  Listener* listener_;
};

template <typename P>
std::unique_ptr<DataControlDevice> BindAs(
    wl_registry* registry, uint32_t name, wl_seat* seat,
    DataControlDevice::Listener* listener) {
  // Version 1 has all this needs; the primary selection, where a version
  // brings it, is let go anyway.
  auto* manager = static_cast<typename P::Manager*>(
      wl_registry_bind(registry, name, P::ManagerInterface(), 1));
  return std::make_unique<Device<P>>(manager, seat, listener);
}

}  // namespace

std::optional<DataControlDevice::Manager> DataControlDevice::ManagerNamed(
    const char* interface) {
  // A registry global with another interface, such as wl_seat, matches neither name and gives
  // nothing.
  for (const Manager manager : {Manager::kExt, Manager::kWlr})
    if (std::strcmp(interface, NameOf(manager)) == 0) return manager;
  return std::nullopt;
}

const char* DataControlDevice::NameOf(Manager manager) {
  return manager == Manager::kExt ? ExtDataControl::kName
                                  : WlrDataControl::kName;
}

std::unique_ptr<DataControlDevice> DataControlDevice::Bind(
    wl_registry* registry, Manager manager, uint32_t name, wl_seat* seat,
    Listener* listener) {
  // name must be the global whose interface gave this manager, since BindAs binds it with that
  // protocol's interface.
  if (manager == Manager::kExt)
    return BindAs<ExtDataControl>(registry, name, seat, listener);
  return BindAs<WlrDataControl>(registry, name, seat, listener);
}

}  // namespace detail
