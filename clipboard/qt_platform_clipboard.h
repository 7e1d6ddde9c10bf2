// The clipboard through Qt alone, for platforms without a reader of our own.
// Qt may wait for the owner on the GUI thread here.
#pragma once

#include "platform_clipboard.h"

class QtPlatformClipboard : public PlatformClipboard {
  Q_OBJECT

 public:
  explicit QtPlatformClipboard(QObject* parent = nullptr);

  void read() override;
};
