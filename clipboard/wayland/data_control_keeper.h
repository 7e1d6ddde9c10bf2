// The keeper's work over Wayland's data control: serving what the program
// last wrote after it has ended, until another program copies.
#pragma once

#include <QByteArray>
#include <functional>

#include "clipboard_snapshot.h"

// Makes content the selection on the compositor that display names, calls
// owned once the compositor has it, and returns once another program takes
// the selection or the compositor goes. False, with the cause on standard
// error, when the selection could not be set.
bool KeepOverDataControl(const ClipboardSnapshot& content,
                         const QByteArray& display,
                         const std::function<void()>& owned);
