// Lumvik: the window that converts the clipboard while switched on.
#include <QApplication>
#include <QIcon>

#include "lumvik_identity.h"
#include "platform_choice.h"
#include "unit1.h"

int main(int argc, char** argv) {
  if (ShouldStartOnXcb(argc, argv)) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  // The application's own name, not a display name, which X11 would append
  // to the caption.
  QApplication::setApplicationName(QStringLiteral(LUMVIK_NAME));
  QApplication::setApplicationVersion(QStringLiteral(LUMVIK_VERSION));
  QApplication::setDesktopFileName(QStringLiteral(LUMVIK_DESKTOP_ID));
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/lumvik.png").arg(size));
  QApplication::setWindowIcon(icon);
  TForm1 Form1;
  Form1.show();
  return application.exec();
}
