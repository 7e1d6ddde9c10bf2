/*
 * Joins the Qt platform's name to a display, put through XDisplayName on xcb, and replaces what a
 * file name should not hold. The QGuiApplication must exist first, as platformName is empty
 * without it.
 */
#include "instance_name.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdlib>

QByteArray XDisplayName(const QByteArray& display) {
  char* host = nullptr;
  int number = 0;
  // libxcb's own reading of the name, as the connection takes it.
  if (xcb_parse_display(display.constData(), &host, &number, nullptr) == 0)
    return display;
  QByteArray server(host);
  std::free(host);
  if (server == "unix") server.clear();
  return server + ':' + QByteArray::number(number);
}

QString InstanceName(const QByteArray& display) {
  QString name = QGuiApplication::platformName() + u'-';
  if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    name += QString::fromLocal8Bit(XDisplayName(display));
  else
    name += qEnvironmentVariable("WAYLAND_DISPLAY");
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  // On xcb, "unix:0.1" becomes ":0", and the name "lumvik-xcb-_0".
  return QStringLiteral("lumvik-") + name.replace(unsafe, QStringLiteral("_"));
}
