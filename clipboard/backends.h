// The one place where a clipboard backend is chosen for the session.
#pragma once

#include <memory>

#include "display_session.h"
#include "platform_clipboard.h"

// The first backend that serves the session, else Qt's own clipboard.
std::unique_ptr<PlatformClipboard> CreatePlatformClipboard(
    const DisplaySession& session);
