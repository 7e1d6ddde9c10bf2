#include "platform_clipboard.h"

#include <QGuiApplication>

#include "qt_platform_clipboard.h"
#include "x11/xcb_platform_clipboard.h"

std::unique_ptr<PlatformClipboard> CreatePlatformClipboard() {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto clipboard = XcbPlatformClipboard::Create()) return clipboard;
  }
  return std::make_unique<QtPlatformClipboard>();
}
