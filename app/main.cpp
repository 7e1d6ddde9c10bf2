// Lumvik: the window that converts the clipboard while switched on.
#include <QApplication>
#include <QIcon>

#include "platform_choice.h"
#include "unit1.h"

int main(int argc, char** argv) {
  if (ShouldStartOnXcb(argc, argv)) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("org.lumvik.Lumvik"));
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/lumvik.png").arg(size));
  QApplication::setWindowIcon(icon);
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
