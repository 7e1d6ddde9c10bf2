#include "x_display_name.h"

#include <xcb/xcb.h>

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
