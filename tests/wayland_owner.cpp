// A Wayland clipboard owner for the tests, with the faults of real ones on
// demand, through zwlr_data_control (it needs no window and no focus).
//
//   wayland_owner [--ignore TYPE|all]... [--repeat N] [--for SECONDS]
//                 [TYPE=HEX]...
//
// Makes its source the selection with the given MIME types, their bytes in
// hex, sent N times over (once without --repeat). A request for an ignored
// type is never answered: its pipe stays open and empty, as with a hung
// program. Prints "ready" once its source is the
// selection; exits 0 when another program takes the selection or after
// SECONDS, 1 when it cannot set the selection.
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

struct Owner {
  wl_seat* seat = nullptr;
  zwlr_data_control_manager_v1* manager = nullptr;
  std::map<std::string, std::string> offers;
  std::vector<std::string> ignored;
  std::vector<int> held;
  long repeat = 1;
  bool taken = false;
};

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void Global(void* data, wl_registry* registry, uint32_t name,
            const char* interface, uint32_t) {
  auto* owner = static_cast<Owner*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !owner->seat)
    owner->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, 1));
  if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
    owner->manager =
        static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_data_control_manager_v1_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, uint32_t) {}

void Send(void* data, zwlr_data_control_source_v1*, const char* mime_type,
          int32_t fd) {
  auto* owner = static_cast<Owner*>(data);
  for (const std::string& ignored : owner->ignored) {
    if (ignored == "all" || ignored == mime_type) {
      owner->held.push_back(fd);
      return;
    }
  }
  const std::string& bytes = owner->offers[mime_type];
  // Written in pieces of about 64 KiB, so that a long repeat goes quickly.
  const long per_piece = std::clamp<long>(
      65536 / static_cast<long>(std::max<std::size_t>(bytes.size(), 1)), 1,
      owner->repeat);
  std::string piece;
  for (long i = 0; i < per_piece; ++i) piece += bytes;
  bool open = true;
  const auto send = [&](const std::string& data) {
    for (std::size_t at = 0; open && at < data.size();) {
      const ssize_t sent = write(fd, data.data() + at, data.size() - at);
      if (sent <= 0)
        open = false;
      else
        at += static_cast<std::size_t>(sent);
    }
  };
  for (long i = 0; i < owner->repeat / per_piece; ++i) send(piece);
  send(piece.substr(0, bytes.size() * (owner->repeat % per_piece)));
  close(fd);
}

void Cancelled(void* data, zwlr_data_control_source_v1*) {
  static_cast<Owner*>(data)->taken = true;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  Owner owner;
  double seconds = -1;
  std::vector<std::string> order;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--ignore" && i + 1 < argc) {
      owner.ignored.push_back(argv[++i]);
    } else if (argument == "--repeat" && i + 1 < argc) {
      owner.repeat = std::atol(argv[++i]);
    } else if (argument == "--for" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      const std::size_t equals = argument.rfind('=');
      if (equals == std::string::npos) {
        std::fprintf(stderr, "wayland_owner: not TYPE=HEX: %s\n", argv[i]);
        return 2;
      }
      order.push_back(argument.substr(0, equals));
      owner.offers[order.back()] = FromHex(argument.substr(equals + 1));
    }
  }

  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::perror("wayland_owner: wl_display_connect");
    return 1;
  }
  static const wl_registry_listener registry_listener = {Global, GlobalRemoved};
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener,
                           &owner);
  wl_display_roundtrip(display);
  if (owner.seat == nullptr || owner.manager == nullptr) {
    std::fputs("wayland_owner: no seat or no zwlr_data_control_manager_v1\n",
               stderr);
    return 1;
  }
  zwlr_data_control_device_v1* device =
      zwlr_data_control_manager_v1_get_data_device(owner.manager, owner.seat);
  zwlr_data_control_source_v1* source =
      zwlr_data_control_manager_v1_create_data_source(owner.manager);
  static const zwlr_data_control_source_v1_listener source_listener = {
      Send, Cancelled};
  zwlr_data_control_source_v1_add_listener(source, &source_listener, &owner);
  for (const std::string& type : order)
    zwlr_data_control_source_v1_offer(source, type.c_str());
  zwlr_data_control_device_v1_set_selection(device, source);
  if (wl_display_roundtrip(display) < 0 || owner.taken) return 1;
  std::puts("ready");
  std::fflush(stdout);

  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (!owner.taken) {
    int timeout = -1;
    if (seconds >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      timeout = static_cast<int>(left.count());
    }
    wl_display_flush(display);
    pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
    if (poll(&ready, 1, timeout) > 0 && wl_display_dispatch(display) < 0)
      return 1;
  }
  for (const int fd : owner.held) close(fd);
  wl_display_disconnect(display);
  return 0;
}
