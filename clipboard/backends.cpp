#include "backends.h"

#include "qt_platform_clipboard.h"
#include "x11/xcb_platform_clipboard.h"

namespace {

using Backend =
    std::unique_ptr<PlatformClipboard> (*)(const DisplaySession& session);

// In the order they are tried; each gives nullptr where it does not serve.
// A new platform's backend is one more line here.
constexpr Backend kBackends[] = {
    &XcbPlatformClipboard::Create,
};

}  // namespace

std::unique_ptr<PlatformClipboard> CreatePlatformClipboard(
    const DisplaySession& session) {
  for (const Backend create : kBackends)
    if (auto clipboard = create(session)) return clipboard;
  return std::make_unique<QtPlatformClipboard>();
}
