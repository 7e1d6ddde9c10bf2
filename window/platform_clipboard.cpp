/*
 * Hands the caller a new QtPlatformClipboard behind the PlatformClipboard interface.
 */
#include "platform_clipboard.h"

#include "qt_platform_clipboard.h"

std::unique_ptr<PlatformClipboard> CreatePlatformClipboard() {
  return std::make_unique<QtPlatformClipboard>();
}
