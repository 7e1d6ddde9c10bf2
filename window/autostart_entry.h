// The entry in the user's autostart folder that starts Lumvik switched on at
// login: a copy of Lumvik's desktop entry whose command is "lumvik --on".
#pragma once

#include <QByteArray>
#include <QString>

class AutostartEntry {
 public:
  // $XDG_CONFIG_HOME/autostart/org.lumvik.Lumvik.desktop, with ~/.config for
  // an XDG_CONFIG_HOME that is unset, empty or relative.
  static QString Path();

  // A desktop entry with "lumvik --on" as its command and the rest as it
  // stands; the command goes in at the head of the [Desktop Entry] group
  // where that has none.
  static QByteArray StartingSwitchedOn(const QByteArray& entry);

  // The entry is there and the desktop runs it at login: it is not marked
  // Hidden, which stands for deleted, nor switched off as GNOME does it.
  bool StartsAtLogin() const;
  // Both leave the reason in ErrorString() when they give false.
  bool Write();
  bool Remove();
  QString ErrorString() const { return error_; }

 private:
  QString error_;
};
