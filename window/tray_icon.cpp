#include "tray_icon.h"

#include <QAction>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>

#include "tray_tool_tip.h"
#include "unit1.h"

namespace {

Q_LOGGING_CATEGORY(lcTray, "lumvik.tray")

// The desktop's own look of a disabled icon, at every size of the original.
QIcon Greyed(const QIcon& icon) {
  QIcon greyed;
  for (const QSize& size : icon.availableSizes())
    greyed.addPixmap(icon.pixmap(size, QIcon::Disabled));
  return greyed;
}

}  // namespace

TrayIcon::TrayIcon(TForm1& form, const QIcon& icon, QObject* parent)
    : QSystemTrayIcon(parent),
      form_(form),
      onIcon_(icon),
      offIcon_(Greyed(icon)),
      menu_(std::make_unique<QMenu>()) {
  switch_ = menu_->addAction(QString());
  QAction* showWindow = menu_->addAction(QStringLiteral("&Pokaż okno"));
  startAtLogin_ =
      menu_->addAction(QStringLiteral("&Uruchamiaj przy logowaniu"));
  startAtLogin_->setCheckable(true);
  menu_->addSeparator();
  QAction* close = menu_->addAction(QStringLiteral("&Zamknij"));
  setContextMenu(menu_.get());

  // The window's own handlers, as its buttons and keys call them.
  connect(switch_, &QAction::triggered, &form_,
          [this] { form_.SpeedButton1Click(switch_); });
  connect(this, &QSystemTrayIcon::activated, this,
          [this](ActivationReason reason) {
            // A double click is two clicks, as on the window's switch.
            if (reason == Trigger || reason == DoubleClick)
              form_.SpeedButton1Click(this);
          });
  connect(showWindow, &QAction::triggered, &form_, &TForm1::ShowInFront);
  connect(close, &QAction::triggered, &form_,
          [this, close] { form_.SpeedButton2Click(close); });
  connect(startAtLogin_, &QAction::triggered, this, &TrayIcon::StartAtLogin);
  // The file may have come or gone by other hands since the menu was last
  // open.
  connect(menu_.get(), &QMenu::aboutToShow, this,
          [this] { startAtLogin_->setChecked(autostart_.StartsAtLogin()); });

  connect(&form_, &TForm1::switched, this, &TrayIcon::ShowState);
  connect(&form_, &TForm1::converted, this, [this] {
    ++converted_;
    ShowToolTip();
  });

  ShowState(form_.IsOn());
  // On X11 Qt embeds a shown icon in a tray that appears later.
  if (isSystemTrayAvailable() ||
      QGuiApplication::platformName() == QLatin1String("xcb"))
    show();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::ShowState(bool on) {
  setIcon(on ? onIcon_ : offIcon_);
  switch_->setText(on ? QStringLiteral("&Wyłącz") : QStringLiteral("&Włącz"));
  ShowToolTip();
}

void TrayIcon::ShowToolTip() {
  setToolTip(TrayToolTip(form_.IsOn(), converted_));
}

void TrayIcon::StartAtLogin(bool start) {
  const bool done = start ? autostart_.Write() : autostart_.Remove();
  startAtLogin_->setChecked(autostart_.StartsAtLogin());
  if (done) return;
  const QString path = AutostartEntry::Path();
  qCWarning(lcTray).noquote() << (start ? "cannot write" : "cannot remove")
                              << path << '-' << autostart_.ErrorString();
  showMessage(QStringLiteral("Lumvik"),
              (start ? QStringLiteral("Nie można zapisać %1.")
                     : QStringLiteral("Nie można usunąć %1."))
                  .arg(path),
              Warning);
}
