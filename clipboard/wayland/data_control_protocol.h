// The two data-control protocols, ext_data_control_v1 and its forerunner
// zwlr_data_control_unstable_v1, have the same requests and events under
// other names. Each is described here once, as a set of types and the
// generated functions, so that one device serves both.
#pragma once

#include <wayland-client.h>

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace detail {

// Pastes prefix into the names wayland-scanner generates, so ext_data_control yields
// ext_data_control_manager_v1, its device, source and offer types, and their functions. # and ##
// take the argument unexpanded, so prefix must be the literal start of those names, with no
// trailing underscore. A template given one of these structs reaches the calls through the same
// member names, and the auto pointers keep each function's exact signature. A request that one
// protocol lacked would fail to compile here, not at run time.
#define LUMVIK_DATA_CONTROL_PROTOCOL(Name, prefix)                            \
  struct Name {                                                               \
    using Manager = prefix##_manager_v1;                                      \
    using Device = prefix##_device_v1;                                        \
    using Source = prefix##_source_v1;                                        \
    using Offer = prefix##_offer_v1;                                          \
    using DeviceListener = prefix##_device_v1_listener;                       \
    using SourceListener = prefix##_source_v1_listener;                       \
    using OfferListener = prefix##_offer_v1_listener;                         \
    static constexpr const char* kName = #prefix "_manager_v1";               \
    static const wl_interface* ManagerInterface() {                           \
      return &prefix##_manager_v1_interface;                                  \
    }                                                                         \
    static constexpr auto GetDevice = &prefix##_manager_v1_get_data_device;   \
    static constexpr auto CreateSource =                                      \
        &prefix##_manager_v1_create_data_source;                              \
    static constexpr auto DestroyManager = &prefix##_manager_v1_destroy;      \
    static constexpr auto AddDeviceListener =                                 \
        &prefix##_device_v1_add_listener;                                     \
    static constexpr auto SetSelection = &prefix##_device_v1_set_selection;   \
    static constexpr auto DestroyDevice = &prefix##_device_v1_destroy;        \
    static constexpr auto AddSourceListener =                                 \
        &prefix##_source_v1_add_listener;                                     \
    static constexpr auto OfferType = &prefix##_source_v1_offer;              \
    static constexpr auto DestroySource = &prefix##_source_v1_destroy;        \
    static constexpr auto AddOfferListener = &prefix##_offer_v1_add_listener; \
    static constexpr auto Receive = &prefix##_offer_v1_receive;               \
    static constexpr auto DestroyOffer = &prefix##_offer_v1_destroy;          \
  }

// kName becomes "ext_data_control_manager_v1", the string by which a registry announces the
// global. The semicolon here ends the struct, as the macro's body leaves it out.
LUMVIK_DATA_CONTROL_PROTOCOL(ExtDataControl, ext_data_control);
// The leading z belongs to the prefix, since the generated names carry it too.
// WlrDataControl::Device and ExtDataControl::Device remain unrelated types, so passing a proxy of
// one protocol to a function of the other does not compile.
LUMVIK_DATA_CONTROL_PROTOCOL(WlrDataControl, zwlr_data_control);

#undef LUMVIK_DATA_CONTROL_PROTOCOL

}  // namespace detail
