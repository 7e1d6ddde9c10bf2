// The one place where a clipboard backend is chosen for the session.
#pragma once

#include <QString>
#include <memory>

#include "display_session.h"
#include "platform_clipboard.h"

// The first backend that serves the session, else Qt's own clipboard. Says
// in *choice which it is, and why any before it that could have served did
// not.
std::unique_ptr<PlatformClipboard> CreatePlatformClipboard(
    const DisplaySession& session, QString* choice);
