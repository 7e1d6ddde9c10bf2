// The name of the one Lumvik on a display: the same for every start on one
// display server, however the display is spelt, and a valid file name.
#pragma once

#include <QByteArray>
#include <QString>

// An X display as the X server numbers it: ":N" for a server on this
// machine, be it named ":N", ":N.S" or "unix:N", and "host:N" for one
// reached over the network. What is no display name comes back as it is.
QByteArray XDisplayName(const QByteArray& display);

// For the platform Qt runs on; display is the X display on xcb.
QString InstanceName(const QByteArray& display);
