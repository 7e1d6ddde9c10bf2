// Lumvik's icon at every size that the program carries, as the window, the
// taskbar and the tray show it.
#pragma once

#include <QIcon>

QIcon LumvikIcon();
