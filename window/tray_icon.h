// Lumvik on the panel: its icon in colour while switched on and greyed while
// off; a click switches, and the menu holds the window's commands and the
// start at login.
#pragma once

#include <QIcon>
#include <QSystemTrayIcon>
#include <memory>

#include "autostart_entry.h"

class QAction;
class QMenu;
class TForm1;

class TrayIcon : public QSystemTrayIcon {
  Q_OBJECT

 public:
  // icon: Lumvik's own, at the sizes a panel may ask for.
  TrayIcon(TForm1& form, const QIcon& icon, QObject* parent = nullptr);
  ~TrayIcon() override;

 private:
  void ShowState(bool on);
  void ShowToolTip();
  void StartAtLogin(bool start);

  TForm1& form_;
  const QIcon onIcon_;
  const QIcon offIcon_;
  std::unique_ptr<QMenu> menu_;
  QAction* switch_;
  QAction* startAtLogin_;
  AutostartEntry autostart_;
  int converted_ = 0;
};
