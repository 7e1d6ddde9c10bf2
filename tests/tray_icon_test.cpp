/*
 * Drives a TrayIcon tied to a real TForm1 and checks that icon, tool tip and menu keep in step
 * with the window. init() builds a new pair for every row, so each starts switched off with a
 * count of zero, and cleanup() takes it down. The tests act as the desktop would, by emitting the
 * tray's signals or triggering its menu items, then read back captions, pixels, tool tips and
 * files. Conversions go through the platform's clipboard, so their results are waited for.
 */
#include "tray_icon.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "lumvik_icon.h"
#include "qt_platform_clipboard.h"
#include "tray_tool_tip.h"
#include "unit1.h"

// Lets a data column hold the list, since Qt Test stores and fetches columns by meta-type.
Q_DECLARE_METATYPE(QList<QSystemTrayIcon::ActivationReason>)

namespace {

constexpr auto kTrigger = QSystemTrayIcon::Trigger;
constexpr auto kDoubleClick = QSystemTrayIcon::DoubleClick;

// Saturation runs from 0 to 255, and up to 16 passes as grey: RGB (100, 100, 94) has 15 and
// passes, (100, 100, 90) has 25 and does not. Fully transparent pixels are skipped. An image
// without pixels would pass too, so the size is checked before this is called.
bool IsGrey(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() > 0 && pixel.hsvSaturation() > 16) return false;
    }
  return true;
}

}  // namespace

class TestTrayIcon : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void clickSwitches_data();
  void clickSwitches();
  void followsWindowSwitch_data();
  void followsWindowSwitch();
  void iconShowsState_data();
  void iconShowsState();
  void toolTip_data();
  void toolTip();
  void countsConversions();
  void showWindowRestores();
  void closeEndsEventLoop();
  void startAtLoginItem();
  void startAtLoginFailureLeavesItUnchecked();

 private:
  // The text must match exactly, with its "&" for the shortcut key. The switch item changes its
  // text with the state, so it is found only under its present caption. A missing item aborts the
  // whole run.
  QAction* Item(const QString& text) const {
    for (QAction* action : tray_->contextMenu()->actions())
      if (action->text() == text) return action;
    qFatal("no menu item %s", qPrintable(text));
  }
  QString SwitchCaption() const {
    return form_->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))
        ->text();
  }
  // Sends the signal a menu gives just before it opens, so that the tray brings its items up to
  // date without a menu on the screen.
  void OpenMenu() const { emit tray_->contextMenu()->aboutToShow(); }

  // Members are destroyed in reverse order, so the tray icon goes before the form it refers to,
  // and the directory last.
  std::unique_ptr<QTemporaryDir> scratch_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TrayIcon> tray_;
};

void TestTrayIcon::init() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  // Set before the tray icon is made, so that the start-at-login entry lands in the scratch
  // directory and not in the user's own configuration.
  qputenv("XDG_CONFIG_HOME", scratch_->filePath("config").toUtf8());
  qputenv("XDG_DATA_HOME", scratch_->filePath("data").toUtf8());
  qputenv("XDG_DATA_DIRS", scratch_->filePath("system").toUtf8());
  // Text left by an earlier test could otherwise be converted and counted in this one.
  QGuiApplication::clipboard()->clear();
  form_ = std::make_unique<TForm1>(std::make_unique<QtPlatformClipboard>());
  tray_ = std::make_unique<TrayIcon>(*form_, LumvikIcon());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestTrayIcon::cleanup() {
  // The tray icon holds a reference to the form, so it must go first. The scratch directory stays
  // until the next init() replaces it.
  tray_.reset();
  form_.reset();
}

void TestTrayIcon::clickSwitches_data() {
  QTest::addColumn<QList<QSystemTrayIcon::ActivationReason>>("activations");
  QTest::addColumn<QString>("caption");
  using Reasons = QList<QSystemTrayIcon::ActivationReason>;
  // The caption names what a click would do next, so "&Wyłącz" means that the program is on.
  QTest::newRow("a click switches on") << Reasons{kTrigger} << "&Wyłącz";
  QTest::newRow("a second click switches off")
      << Reasons{kTrigger, kTrigger} << "&Włącz";
  // The second of two quick clicks arrives as DoubleClick, not Trigger. Were it ignored, the
  // program would stay on after two clicks.
  QTest::newRow("a double click is two clicks")
      << Reasons{kTrigger, kDoubleClick} << "&Włącz";
  QTest::newRow("the context and middle buttons do not switch")
      << Reasons{QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick}
      << "&Włącz";
}

void TestTrayIcon::clickSwitches() {
  QFETCH(QList<QSystemTrayIcon::ActivationReason>, activations);
  QFETCH(QString, caption);
  for (const auto reason : activations) emit tray_->activated(reason);
  QCOMPARE(SwitchCaption(), caption);
  // The menu's item offers the other state, as the window's button does.
  QCOMPARE(tray_->contextMenu()->actions().first()->text(), caption);
}

void TestTrayIcon::followsWindowSwitch_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("the window's button") << "button";
  QTest::newRow("the window's key W") << "W";
  QTest::newRow("the start's --on") << "on";
  QTest::newRow("the tray's menu item") << "menu";
}

void TestTrayIcon::followsWindowSwitch() {
  QFETCH(QString, way);
  auto* button = form_->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
  // Switches once by the row's way, then waits until the button is up again, so that the next
  // switch does not meet a button still held down.
  const auto switchOnce = [&] {
    if (way == "button")
      QTest::mouseClick(button, Qt::LeftButton);
    else if (way == "W")
      QTest::keyClick(form_.get(), Qt::Key_W);
    else if (way == "on")
      form_->SwitchOn();
    else
      tray_->contextMenu()->actions().first()->trigger();
    // The key clicks the button as an animation does.
    QTRY_VERIFY(!button->isDown());
  };
  // Taken before the first switch, to show that the icon changes and later returns to exactly the
  // same picture.
  const QImage offIcon = tray_->icon().pixmap(22).toImage();
  switchOnce();
  QCOMPARE(SwitchCaption(), QStringLiteral("&Wyłącz"));
  QCOMPARE(Item(QStringLiteral("&Wyłącz")),
           tray_->contextMenu()->actions().first());
  QVERIFY(tray_->toolTip().startsWith(QStringLiteral("Lumvik: Pracuję...\n")));
  QVERIFY(tray_->icon().pixmap(22).toImage() != offIcon);
  // The start option only switches on, so the way back is left to the other three.
  if (way == "on") return;
  switchOnce();
  QCOMPARE(SwitchCaption(), QStringLiteral("&Włącz"));
  QVERIFY(tray_->toolTip().startsWith(QStringLiteral("Lumvik: wyłączony\n")));
  QCOMPARE(tray_->icon().pixmap(22).toImage(), offIcon);
}

void TestTrayIcon::iconShowsState_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 22, 24, 32, 48, 64})
    QTest::addRow("%dx%d", size, size) << size;
}

void TestTrayIcon::iconShowsState() {
  QFETCH(int, size);
  const QImage off = tray_->icon().pixmap(size).toImage();
  // An icon may give a smaller pixmap than was asked for, so the size is compared before the
  // pixels.
  QCOMPARE(off.size(), QSize(size, size));
  QVERIFY(IsGrey(off));
  emit tray_->activated(kTrigger);
  const QImage on = tray_->icon().pixmap(size).toImage();
  QCOMPARE(on.size(), QSize(size, size));
  QVERIFY(!IsGrey(on));
  // In colour, it is the program's own icon.
  QCOMPARE(on, LumvikIcon().pixmap(size).toImage());
}

// The Polish plural: exactly 1 takes "tekst"; a last digit of 2 to 4 takes "teksty", unless the
// last two digits are 12 to 14; the rest take "tekstów". So 22 gives "teksty", but 112 ends in 12
// and gives "tekstów", as does 21.
void TestTrayIcon::toolTip_data() {
  QTest::addColumn<bool>("on");
  QTest::addColumn<int>("converted");
  QTest::addColumn<QString>("expected");
  const QString on = QStringLiteral("Lumvik: Pracuję...\n");
  const QString off = QStringLiteral("Lumvik: wyłączony\n");
  const QString counted = QStringLiteral("Od uruchomienia przekształcono ");
  QTest::newRow("off, none yet") << false << 0 << off + counted + "0 tekstów";
  QTest::newRow("on: one tekst") << true << 1 << on + counted + "1 tekst";
  QTest::newRow("two to four: teksty")
      << true << 3 << on + counted + "3 teksty";
  QTest::newRow("five and more: tekstów")
      << true << 5 << on + counted + "5 tekstów";
  QTest::newRow("eleven: tekstów") << true << 11 << on + counted + "11 tekstów";
  QTest::newRow("twelve to fourteen: tekstów")
      << true << 14 << on + counted + "14 tekstów";
  QTest::newRow("twenty-one: tekstów")
      << true << 21 << on + counted + "21 tekstów";
  QTest::newRow("twenty-two: teksty again")
      << true << 22 << on + counted + "22 teksty";
  QTest::newRow("a hundred and twelve: tekstów")
      << true << 112 << on + counted + "112 tekstów";
  QTest::newRow("a hundred and two: teksty")
      << false << 102 << off + counted + "102 teksty";
}

void TestTrayIcon::toolTip() {
  QFETCH(bool, on);
  QFETCH(int, converted);
  QFETCH(QString, expected);
  QCOMPARE(TrayToolTip(on, converted), expected);
}

void TestTrayIcon::countsConversions() {
  QCOMPARE(tray_->toolTip(), TrayToolTip(false, 0));
  emit tray_->activated(kTrigger);
  QGuiApplication::clipboard()->setText(QStringLiteral("i kot"));
  QTRY_COMPARE(QGuiApplication::clipboard()->text(),
               QStringLiteral("i&nbsp;kot"));
  // The count is waited for separately, as it need not change at the same moment as the clipboard.
  QTRY_COMPARE(tray_->toolTip(), TrayToolTip(true, 1));
  QGuiApplication::clipboard()->setText(QStringLiteral("a pies"));
  QTRY_COMPARE(QGuiApplication::clipboard()->text(),
               QStringLiteral("a&nbsp;pies"));
  QTRY_COMPARE(tray_->toolTip(), TrayToolTip(true, 2));
  // A text that needs nothing is no conversion, and the count stays when
  // switched off.
  QGuiApplication::clipboard()->setText(QStringLiteral("kot"));
  // With no change to wait for, only a fixed pause gives a wrong conversion time to show up in the
  // count.
  QTest::qWait(1200);
  emit tray_->activated(kTrigger);
  QCOMPARE(tray_->toolTip(), TrayToolTip(false, 2));
}

void TestTrayIcon::showWindowRestores() {
  form_->showMinimized();
  QTRY_VERIFY(form_->isMinimized());
  Item(QStringLiteral("&Pokaż okno"))->trigger();
  QTRY_VERIFY(!form_->isMinimized());
  QVERIFY(form_->isVisible());
}

void TestTrayIcon::closeEndsEventLoop() {
  // Triggered from inside the loop, because a request to quit made before exec() would have no
  // effect.
  QTimer::singleShot(0, this,
                     [this] { Item(QStringLiteral("&Zamknij"))->trigger(); });
  // Fails rather than hangs when nothing ends the loop.
  QTimer::singleShot(5000, this, [] { QCoreApplication::exit(1); });
  QCOMPARE(QCoreApplication::exec(), 0);
}

void TestTrayIcon::startAtLoginItem() {
  const QString file =
      scratch_->filePath("config/autostart/org.lumvik.Lumvik.desktop");
  QAction* item = Item(QStringLiteral("&Uruchamiaj przy logowaniu"));
  QVERIFY(item->isCheckable());
  OpenMenu();
  QVERIFY(!item->isChecked());

  item->trigger();
  QVERIFY(item->isChecked());
  QFile written(file);
  QVERIFY(written.open(QIODevice::ReadOnly));
  // The line breaks on both sides pin the whole line, so a longer command would not match.
  QVERIFY(written.readAll().contains("\nExec=lumvik --on\n"));

  // Removed by other hands: the menu shows it when it next opens.
  QVERIFY(QFile::remove(file));
  // Opening the menu clears the stale check mark. Without that, the next trigger would uncheck the
  // item instead of writing the file again.
  OpenMenu();
  QVERIFY(!item->isChecked());
  item->trigger();
  QVERIFY(QFileInfo::exists(file));
  item->trigger();
  QVERIFY(!item->isChecked());
  QVERIFY(!QFileInfo::exists(file));
}

void TestTrayIcon::startAtLoginFailureLeavesItUnchecked() {
  // A plain file where the configuration directory belongs keeps the autostart directory from
  // being made, so the write must fail.
  QFile blocked(scratch_->filePath("config"));
  QVERIFY(blocked.open(QIODevice::WriteOnly));
  blocked.close();
  QAction* item = Item(QStringLiteral("&Uruchamiaj przy logowaniu"));
  // Must come before the trigger. The test also fails if this warning never arrives.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("^cannot write .*autostart"));
  item->trigger();
  // Triggering a checkable item checks it first, so the tray has to take the mark back when the
  // write fails.
  QVERIFY(!item->isChecked());
}

// Widgets and the clipboard need a full QApplication, which this main creates.
QTEST_MAIN(TestTrayIcon)
#include "tray_icon_test.moc"
