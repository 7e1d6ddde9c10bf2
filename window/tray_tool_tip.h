// The tray icon's tooltip, in Polish: the switch state as the window shows
// it, and how many texts were converted since the start.
#pragma once

#include <QString>

QString TrayToolTip(bool on, int converted);
