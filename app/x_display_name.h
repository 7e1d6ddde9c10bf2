// An X display's name as the X server numbers it, whatever its spelling.
#pragma once

#include <QByteArray>

// ":N" for a server on this machine, be it named ":N", ":N.S" or "unix:N",
// and "host:N" for one reached over the network. What is no display name
// comes back as it is.
QByteArray XDisplayName(const QByteArray& display);
