// Lumvik: the window that converts the clipboard while switched on.
#include <QApplication>

#include "platform_choice.h"
#include "unit1.h"

int main(int argc, char** argv) {
  if (ShouldStartOnXcb(argc, argv)) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("lumvik"));
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
