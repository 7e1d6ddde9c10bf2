// The main window: its controls, its keys, its tick and the conversion it
// does between a read of the clipboard and the write back.
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>
#include <stdexcept>

#include "auto_size_label.h"
#include "fake_platform_clipboard.h"
#include "interval_timer.h"
#include "qt_platform_clipboard.h"
#include "unit1.h"

namespace {

// Each test drives a real TForm1 through its buttons, keys and timer slot, then looks at what is
// left on Qt's clipboard. init() builds a window over the Qt backend; a test that must decide what
// a read returns replaces it through SwitchedOnWithFake(), calls Tick() to start a read and hands
// the answer to the fake. Content that a test puts on the clipboard mostly carries this marker
// format. A write by the window replaces the whole content and loses the marker, which tells a
// rewrite from untouched content even when the text is equal.
const QString kMarker = QStringLiteral("application/x-lumvik-test-marker");

QClipboard* QtClipboard() { return QGuiApplication::clipboard(); }

// Clipboard content whose text cannot be read.
class UnreadableMimeData : public QMimeData {
 public:
  // Offers plain text, so that a reader goes on to ask for the data and meets the exception
  // instead of finding nothing to read.
  QStringList formats() const override { return {"text/plain"}; }
  bool hasFormat(const QString& format) const override {
    return format == "text/plain";
  }

 protected:
  // QMimeData's text() and data() both fetch through this function, so either way of reading
  // throws. tickDropsErrors() expects this message inside the logged warning.
  QVariant retrieveData(const QString&, QMetaType) const override {
    throw std::runtime_error("the clipboard cannot be read");
  }
};

// Lets the zero-delay timers and queued answers run.
void Settle() { QTest::qWait(20); }

// Gives the raw bytes of the flavour, where QMimeData::text() would decode them into a QString
// first.
QByteArray PlainText() {
  return QtClipboard()->mimeData()->data(QStringLiteral("text/plain"));
}

}  // namespace

class TestForm1 : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init() and cleanup() around every test function and, where there is a _data
  // function, around each of its rows, so no row inherits the window of the one before.
  void init();
  void cleanup();

  void startUp_data();
  void startUp();
  void startUpWindowKind();
  void switchWorks_data();
  void switchWorks();
  void otherKeysDoNothing();
  void instructionsFitTheirBox();
  void switchOnFromEntry_data();
  void switchOnFromEntry();
  void clipboardWarningAtFoot();
  void closeEndsEventLoop_data();
  void closeEndsEventLoop();
  void destroyStopsTimer();

  void tickWhileOffLeavesClipboard();
  void tickWhileOn_data();
  void tickWhileOn();
  void switchedOnAndOffBetweenTicksConvertsNothing();
  void tickRestartsFullInterval();
  void tickDropsErrors();
  void copyElsewhereConvertsAtOnce();

  void readerThatThrowsIsLogged();
  void unchangedNotRewritten_data();
  void unchangedNotRewritten();
  void switchedOffWhileReading();
  void bytesKept_data();
  void bytesKept();
  void keptAfterExit_data();
  void keptAfterExit();
  void htmlFlavour_data();
  void htmlFlavour();

 private:
  template <class T>
  T* Control(const char* name) {
    // Looks up by object name and type together. QVERIFY returns without a value and cannot be
    // used in a function that returns one, so a missing control ends the program here instead of
    // handing the callers a null pointer.
    T* control = form_->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("no control %s", name);
    return control;
  }
  void Press(const QString& way, QToolButton* button);
  void SetClipboardText(const QString& text);
  void Tick();
  // Replaces the window by one whose clipboard reader is the fake, switched
  // on.
  FakePlatformClipboard* SwitchedOnWithFake();

  // Turns null by itself when the window is deleted, so a test may delete the window and cleanup()
  // then deletes nothing.
  QPointer<TForm1> form_;
  // The fake writes here through a pointer. The value belongs to the test object, so it can still
  // be read after the window and its backend are gone.
  std::optional<QByteArray> kept_;
};

void TestForm1::init() {
  // The clipboard outlives the window, so what an earlier row left there has to go before a new
  // window can see it.
  QtClipboard()->clear();
  form_ = new TForm1(std::make_unique<QtPlatformClipboard>());
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
  form_->activateWindow();
  // QApplication::focusWidget() and window shortcuts depend on the active window, so the tests
  // must not send keys before this.
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

void TestForm1::cleanup() { delete form_; }

// A way is either "click" or a key sequence in text form. "Alt+W" is split into Key_W and the Alt
// modifier; only the first chord is used. Keys go to the window and not to the button, because the
// buttons take no focus.
void TestForm1::Press(const QString& way, QToolButton* button) {
  if (way == "click") {
    QTest::mouseClick(button, Qt::LeftButton);
    return;
  }
  const QKeySequence keys(way);
  QTest::keyClick(form_, Qt::Key(keys[0].key()), keys[0].keyboardModifiers());
}

void TestForm1::SetClipboardText(const QString& text) {
  auto* data = new QMimeData;
  data->setText(text);
  data->setData(kMarker, "1");
  // The clipboard takes ownership of the data, so it is not deleted here.
  QtClipboard()->setMimeData(data);
}

void TestForm1::Tick() {
  // Calls the timer's slot directly instead of waiting a second for it. The slot also starts the
  // interval afresh, so the real timer stays quiet during the short wait that follows.
  form_->Timer1Timer(nullptr);
  Settle();
}

// The window from init() goes first, so that only one window reacts to the clipboard. The new
// window owns the fake: the returned pointer is good only until the window is deleted.
FakePlatformClipboard* TestForm1::SwitchedOnWithFake() {
  delete form_;
  kept_.reset();
  auto fake = std::make_unique<FakePlatformClipboard>(&kept_);
  // Taken before the move below, which leaves the unique_ptr empty.
  FakePlatformClipboard* reader = fake.get();
  form_ = new TForm1(std::move(fake));
  form_->show();
  Control<QToolButton>("SpeedButton1")->click();
  return reader;
}

// Each row names a control, one of its Qt properties and the value that property has in a new
// window. The position -999 lies outside the window.
void TestForm1::startUp_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("property");
  QTest::addColumn<QVariant>("expected");
  const auto row = [](const char* name, const char* control,
                      const char* property, const QVariant& expected) {
    QTest::newRow(name) << control << property << expected;
  };
  row("caption is name and date", "Form1", "windowTitle",
      QStringLiteral("Lumvik (20160602)"));
  row("outer size fixed", "Form1", "frameSize", QSize(632, 305));
  row("switch reads on", "SpeedButton1", "text", QStringLiteral("&Włącz"));
  row("switch at its place", "SpeedButton1", "geometry",
      QRect(368, 8, 101, 33));
  // Enum values are put in as int; startUp() brings the actual value to the same type before it
  // compares.
  row("switch takes no focus", "SpeedButton1", "focusPolicy", int(Qt::NoFocus));
  row("close reads close", "SpeedButton2", "text", QStringLiteral("&Zamknij"));
  row("close at its place", "SpeedButton2", "geometry", QRect(485, 8, 101, 33));
  row("close takes no focus", "SpeedButton2", "focusPolicy", int(Qt::NoFocus));
  row("label empty", "Label1", "text", QString());
  row("label hidden", "Label1", "visible", false);
  row("label outside window", "Label1", "pos", QPoint(-999, 8));
  row("frame titled", "GroupBox1", "title",
      QStringLiteral("Instrukcja obsługi"));
  row("frame disabled", "GroupBox1", "enabled", false);
  row("frame at its place", "GroupBox1", "geometry", QRect(25, 42, 561, 192));
  row("instructions read-only", "Memo1", "readOnly", true);
  row("instructions wrap", "Memo1", "lineWrapMode",
      int(QPlainTextEdit::WidgetWidth));
  // The text has five steps but six lines, because the first step is broken by hand.
  // instructionsFitTheirBox() counts on the same six.
  row("instructions in six lines", "Memo1", "plainText",
      QStringLiteral(
          "1. Będąc w dowolnym edytorze HTML (np. Notepad++) zaznacz\n"
          "    wybrany fragment tekstu.\n"
          "2. Skopiuj zaznaczony tekst (CTRL+C lub CTRL+INS).\n"
          "3. Poczekaj około 5 sekund.\n"
          "4. Wklej tekst (CTRL+V lub SHIFT+INS) w miejsce "
          "starego.\n"
          "5. Gotowe."));
  row("work area hidden", "ScrollBox1", "visible", false);
  row("work area outside window", "ScrollBox1", "geometry",
      QRect(-999, -999, 320, 200));
  row("timer runs", "Timer1", "enabled", true);
  row("timer ticks each second", "Timer1", "interval", 1000);
}

void TestForm1::startUp() {
  QFETCH(QString, control);
  QFETCH(QString, property);
  QFETCH(QVariant, expected);
  // findChild() searches below the window and does not return the window itself, hence the
  // separate case for Form1.
  QObject* object = control == "Form1" ? static_cast<QObject*>(form_)
                                       : form_->findChild<QObject*>(control);
  QVERIFY(object != nullptr);
  QVariant actual = object->property(property.toLatin1());
  // An enum property arrives as a QVariant of its own enum type, which would not equal an int of
  // the same value.
  if (expected.typeId() == QMetaType::Int) actual = actual.toInt();
  QCOMPARE(actual, expected);
}

void TestForm1::startUpWindowKind() {
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(flags & Qt::WindowStaysOnTopHint);
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  // Equal minimum and maximum sizes hold the window at its size, so this request must come to
  // nothing. The outer size is polled because the window system may answer late.
  form_->resize(800, 600);
  QTRY_COMPARE(form_->frameSize(), QSize(632, 305));
  QCOMPARE(QApplication::focusWidget(), nullptr);
}

void TestForm1::switchWorks_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("mouse click") << "click";
  QTest::newRow("Alt+W") << "Alt+W";
  // "Shift+W" stands for a capital W and "W" for a small one; both must work without Alt.
  QTest::newRow("W alone") << "Shift+W";
  QTest::newRow("w alone") << "W";
}

void TestForm1::switchWorks() {
  QFETCH(QString, way);
  auto* button = Control<QToolButton>("SpeedButton1");
  auto* label = Control<AutoSizeLabel>("Label1");
  Press(way, button);
  // The button names what the next press will do, so it reads "&Wyłącz" while the window is on.
  // The text is polled because a press by key may take effect only once events run.
  QTRY_COMPARE(button->text(), QStringLiteral("&Wyłącz"));
  QCOMPARE(label->text(), QStringLiteral("Pracuję..."));
  QVERIFY(form_->IsOn());
  // The label shows from the next tick on.
  QVERIFY(!label->isVisible());
  form_->Timer1Timer(nullptr);
  QVERIFY(label->isVisible());
  QCOMPARE(label->pos(), QPoint(25, 8));
  QVERIFY(label->width() > 48);

  Press(way, button);
  QTRY_COMPARE(button->text(), QStringLiteral("&Włącz"));
  QCOMPARE(label->text(), QString());
  QVERIFY(!form_->IsOn());
  // The tick while off hides the label and leaves it at x -999, as it was at the start.
  form_->Timer1Timer(nullptr);
  QVERIFY(!label->isVisible());
  QCOMPARE(label->x(), -999);
}

void TestForm1::otherKeysDoNothing() {
  auto* button = Control<QToolButton>("SpeedButton1");
  QSignalSpy clicks(button, &QToolButton::clicked);
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter,
                            Qt::Key_Escape, Qt::Key_Space, Qt::Key_Q})
    QTest::keyClick(form_, key);
  // W alone and Alt+W work the switch, but with Ctrl it must not.
  QTest::keyClick(form_, Qt::Key_W, Qt::ControlModifier);
  // Leaves time for a click that comes late, which the spy would still count.
  QTest::qWait(300);
  QCOMPARE(clicks.count(), 0);
  QVERIFY(form_->isVisible());
  QCOMPARE(QApplication::focusWidget(), nullptr);
}

void TestForm1::instructionsFitTheirBox() {
  // With whatever font stands in for Tahoma here: six rows, no scroll bar.
  auto* memo = Control<QPlainTextEdit>("Memo1");
  QCOMPARE(memo->blockCount(), 6);
  // Each line of the text is a block of its own, and a wrapped block would have more than one
  // layout line. Six blocks of one line each make six rows.
  for (QTextBlock block = memo->document()->begin(); block.isValid();
       block = block.next())
    QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
  // A scroll bar whose maximum is 0 has nothing to scroll to.
  QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
  QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
}

void TestForm1::switchOnFromEntry_data() {
  QTest::addColumn<bool>("onBefore");
  QTest::newRow("off is switched on") << false;
  QTest::newRow("on stays on") << true;
}

void TestForm1::switchOnFromEntry() {
  QFETCH(bool, onBefore);
  auto* button = Control<QToolButton>("SpeedButton1");
  if (onBefore) button->click();
  // SwitchOn() sets the state and does not toggle it: a window that is already on must stay on,
  // where a second click would turn it off.
  form_->SwitchOn();
  QVERIFY(form_->IsOn());
  QCOMPARE(button->text(), QStringLiteral("&Wyłącz"));
  QCOMPARE(Control<AutoSizeLabel>("Label1")->text(),
           QStringLiteral("Pracuję..."));
}

void TestForm1::clipboardWarningAtFoot() {
  form_->WarnClipboardUnwatched();
  auto* warning = Control<QLabel>("Label2");
  QVERIFY(warning->isVisible());
  QVERIFY(!warning->text().isEmpty());
  // Whole, inside the window and below the instructions.
  QVERIFY(warning->heightForWidth(warning->width()) <= warning->height());
  QVERIFY(form_->rect().contains(warning->geometry()));
  // bottom() is the last row inside the box: with y 42 and height 192 that is 42 + 192 - 1 = 233,
  // so the warning starts at 233 or lower.
  QVERIFY(warning->y() >= Control<QGroupBox>("GroupBox1")->geometry().bottom());
}

void TestForm1::closeEndsEventLoop_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("mouse click") << "click";
  QTest::newRow("Alt+Z") << "Alt+Z";
  QTest::newRow("Z alone") << "Shift+Z";
  QTest::newRow("z alone") << "Z";
  QTest::newRow("window manager closes") << "close";
}

void TestForm1::closeEndsEventLoop() {
  QFETCH(QString, way);
  form_->Timer1Timer(nullptr);
  // exec() blocks, so the press is queued beforehand and runs once the loop has started. The
  // captured locals stay alive because this function does not return before exec() does.
  QTimer::singleShot(0, this, [&] {
    if (way == "close")
      form_->close();
    else
      Press(way, Control<QToolButton>("SpeedButton2"));
  });
  // Fails rather than hangs when nothing ends the loop.
  QTimer::singleShot(5000, this, [] { QCoreApplication::exit(1); });
  // Ending by the window gives exit code 0, while the guard above gives 1.
  QCOMPARE(QCoreApplication::exec(), 0);
}

void TestForm1::destroyStopsTimer() {
  auto* timer = Control<IntervalTimer>("Timer1");
  QSignalSpy ticks(timer, &IntervalTimer::tick);
  form_->FormDestroy(nullptr);
  QVERIFY(!timer->isEnabled());
  QCOMPARE(timer->remainingTime(), -1);
  // Longer than the interval of 1000 ms, so a timer still running would have ticked at least once.
  QTest::qWait(1200);
  QCOMPARE(ticks.count(), 0);
}

void TestForm1::tickWhileOffLeavesClipboard() {
  SetClipboardText(QStringLiteral("i w domu"));
  form_->Timer1Timer(nullptr);
  QCOMPARE(QtClipboard()->text(), QStringLiteral("i w domu"));
  // The text alone would not show a write of the same text; the marker does.
  QVERIFY(QtClipboard()->mimeData()->hasFormat(kMarker));
  QVERIFY(!Control<AutoSizeLabel>("Label1")->isVisible());
}

// The kind decides which formats the test offers. A null expected string means that the clipboard
// must keep the test's own content.
void TestForm1::tickWhileOn_data() {
  QTest::addColumn<QString>("copied");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("expected");
  // 20 characters, 300 times x and 5 more make one word of 325 characters without a space.
  const QString longWord =
      QStringLiteral("https://example.org/") + QString(300, u'x') + ".html";
  // 3000 times 4 characters and "kot" make 12003, far above 4096. Each "a b " turns into 14
  // characters, so the converted line has 42003.
  const QString longLine = QStringLiteral("a b ").repeated(3000) + "kot";
  QString longLineConverted = QStringLiteral("a&nbsp;b&nbsp;").repeated(3000);
  longLineConverted += "kot";

  // The line break before "i" becomes a space and the one at the end disappears. The space after
  // each one-letter word becomes &nbsp;.
  QTest::newRow("lines joined and words tied")
      << "To jest tekst o kocie\r\ni psie w domu.\r\n"
      << "text"
      << "To jest tekst o&nbsp;kocie i&nbsp;psie w&nbsp;domu.";
  // A break right after a one-letter word becomes &nbsp; and not a space: "i", CR, "pies" gives
  // "i&nbsp;pies".
  QTest::newRow("lone CR and LF break lines") << "kot i\rpies\nw domu"
                                              << "text"
                                              << "kot i&nbsp;pies w&nbsp;domu";
  QTest::newRow("word wider than any box kept whole")
      << "zobacz " + longWord + " i tak"
      << "text"
      << "zobacz " + longWord + " i&nbsp;tak";
  QTest::newRow("line longer than 4096 characters kept whole")
      << longLine << "text" << longLineConverted;
  // The emoji takes two UTF-16 units, yet it is tied to the next word like any single letter.
  QTest::newRow("characters outside any code page kept")
      << "ó ż 😀 ∑ 中 kot"
      << "text"
      << "ó&nbsp;ż&nbsp;😀&nbsp;∑&nbsp;中&nbsp;kot";
  // No space is left to replace, so the result would equal the input and nothing is written.
  QTest::newRow("converted text not rewritten") << "i&nbsp;w&nbsp;domu"
                                                << "text" << QString();
  QTest::newRow("blank text left alone") << " \r\n\t\n "
                                         << "text" << QString();
  QTest::newRow("picture left alone") << QString() << "image" << QString();
  QTest::newRow("empty clipboard left alone")
      << QString() << "none" << QString();
  QTest::newRow("secret left alone") << "hasło i sekret"
                                     << "secret" << QString();
}

void TestForm1::tickWhileOn() {
  QFETCH(QString, copied);
  QFETCH(QString, kind);
  QFETCH(QString, expected);
  Control<QToolButton>("SpeedButton1")->click();

  auto* data = new QMimeData;
  data->setData(kMarker, "1");
  if (kind == "text" || kind == "secret") data->setText(copied);
  if (kind == "secret") data->setData("x-kde-passwordManagerHint", "secret");
  if (kind == "image") data->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QtClipboard()->setMimeData(data);
  Tick();
  // The second tick meets the window's own result, which must stay as it is and not be converted
  // once more.
  Tick();

  QVERIFY(Control<AutoSizeLabel>("Label1")->isVisible());
  const QMimeData* now = QtClipboard()->mimeData();
  if (expected.isNull()) {
    QVERIFY2(now->hasFormat(kMarker), "the clipboard was rewritten");
    // QString counts null and empty as equal, so this also holds for the rows that offer no text.
    QCOMPARE(now->text(), copied);
  } else {
    QCOMPARE(now->text(), expected);
    QVERIFY(!now->hasFormat(kMarker));
  }
}

void TestForm1::switchedOnAndOffBetweenTicksConvertsNothing() {
  SetClipboardText(QStringLiteral("i w domu"));
  form_->Timer1Timer(nullptr);
  // On and off again before the next tick: that tick finds the switch off and must leave the text
  // alone.
  Control<QToolButton>("SpeedButton1")->click();
  Control<QToolButton>("SpeedButton1")->click();
  Tick();
  QCOMPARE(QtClipboard()->text(), QStringLiteral("i w domu"));
  QVERIFY(!Control<AutoSizeLabel>("Label1")->isVisible());
}

void TestForm1::tickRestartsFullInterval() {
  auto* timer = Control<IntervalTimer>("Timer1");
  QTest::qWait(400);
  form_->Timer1Timer(nullptr);
  QVERIFY(timer->isEnabled());
  QCOMPARE(timer->interval(), 1000);
  // After the 400 ms wait about 600 ms were left; more than 900 shows that the tick began a full
  // interval.
  QVERIFY(timer->remainingTime() > 900);
}

void TestForm1::tickDropsErrors() {
  Control<QToolButton>("SpeedButton1")->click();
  QtClipboard()->setMimeData(new UnreadableMimeData);
  // Dropped, but not in silence.
  QTest::ignoreMessage(
      QtWarningMsg,
      QRegularExpression("cannot read the clipboard: the clipboard cannot "
                         "be read"));
  // An expected message that never comes fails the test, so both warnings are required and not
  // merely allowed. They must be registered before the tick that logs them.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("left as it is until it changes"));
  Tick();
  // An error must not leave the timer stopped or the label hidden.
  QVERIFY(Control<IntervalTimer>("Timer1")->isEnabled());
  QVERIFY(Control<AutoSizeLabel>("Label1")->isVisible());
  // The next copy works as ever.
  SetClipboardText(QStringLiteral("a b"));
  Tick();
  QTRY_COMPARE(QtClipboard()->text(), QStringLiteral("a&nbsp;b"));
}

void TestForm1::copyElsewhereConvertsAtOnce() {
  SetClipboardText(QStringLiteral("i w domu"));
  QCOMPARE(QtClipboard()->text(), QStringLiteral("i w domu"));
  Control<QToolButton>("SpeedButton1")->click();
  // The first text was copied while the window was off. This second copy comes while it is on, and
  // the test calls no Tick() for it.
  SetClipboardText(QStringLiteral("kot i pies"));
  QTRY_COMPARE(QtClipboard()->text(), QStringLiteral("kot i&nbsp;pies"));
}

void TestForm1::readerThatThrowsIsLogged() {
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  reader->failNextRead = true;
  QTest::ignoreMessage(
      QtWarningMsg,
      QRegularExpression("cannot look at the clipboard: the reader failed"));
  Tick();
  // The fake counts a read before it throws, so the failed one is included.
  QCOMPARE(reader->reads, 1);
  // The next tick reads again.
  Tick();
  QCOMPARE(reader->reads, 2);
}

// A null byte array means that the snapshot lacks that flavour.
void TestForm1::unchangedNotRewritten_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("html");
  QTest::addColumn<bool>("secret");
  QTest::newRow("text already converted left alone")
      << QByteArray("i&nbsp;w&nbsp;domu") << QByteArray() << false;
  QTest::newRow("text and HTML already converted left alone")
      << QByteArray("i&nbsp;w&nbsp;domu")
      << QByteArray("<b>i</b>&nbsp;w&nbsp;domu") << false;
  QTest::newRow("blank text left alone")
      << QByteArray(" \r\n\t ") << QByteArray() << false;
  QTest::newRow("no text left alone") << QByteArray() << QByteArray() << false;
  QTest::newRow("secret left alone")
      << QByteArray("hasło i sekret") << QByteArray("<b>hasło i sekret</b>")
      << true;
}

void TestForm1::unchangedNotRewritten() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, html);
  QFETCH(bool, secret);
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  SetClipboardText(QString::fromUtf8(text));
  // Lets the notice of the change arrive and a read begin, so that the answer below has a read to
  // belong to. The window works on that answer, not on Qt's clipboard.
  Tick();
  ClipboardSnapshot snapshot;
  snapshot.secret = secret;
  if (!text.isNull()) snapshot.text = text;
  if (!html.isNull()) snapshot.html = html;
  reader->answer(snapshot);
  Settle();
  QVERIFY2(QtClipboard()->mimeData()->hasFormat(kMarker),
           "the clipboard was rewritten");
}

void TestForm1::switchedOffWhileReading() {
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  SetClipboardText(QStringLiteral("stara i treść"));
  Tick();
  Control<QToolButton>("SpeedButton1")->click();
  QVERIFY(!form_->IsOn());
  // The answer comes after the switch went off, so it must be dropped although its text would
  // change.
  reader->answerText("stara i treść");
  Settle();
  QVERIFY2(QtClipboard()->mimeData()->hasFormat(kMarker),
           "converted while switched off");
  // Switched on again, the next tick reads what is there then.
  Control<QToolButton>("SpeedButton1")->click();
  Tick();
  // One read before the switch went off and one after it came on again; the dropped answer has
  // caused none.
  QCOMPARE(reader->reads, 2);
  reader->answerText("nowa i treść");
  Settle();
  QCOMPARE(PlainText(), QByteArray("nowa i&nbsp;treść"));
}

void TestForm1::bytesKept_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("bytes that are not UTF-8 pass through")
      << QByteArray("\xff\xfe i kot") << QByteArray("\xff\xfe i&nbsp;kot");
  // The length is given because a plain C string would end at the NUL. Replacing one space by the
  // six characters of &nbsp; turns 9 bytes into 9 - 1 + 6 = 14.
  QTest::newRow("NUL byte kept")
      << QByteArray("a\0b i kot", 9) << QByteArray("a\0b i&nbsp;kot", 14);
  // "ó" and "ż" are two bytes each in UTF-8 but count as one letter.
  QTest::newRow("UTF-8 letters kept")
      << QByteArray("zażółć ó i ż") << QByteArray("zażółć ó&nbsp;i&nbsp;ż");
}

void TestForm1::bytesKept() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, expected);
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  Tick();
  reader->answerText(text);
  Settle();
  const QMimeData* now = QtClipboard()->mimeData();
  // Compared as bytes, since decoding would replace those that are not UTF-8. Both names of the
  // text flavour must give the same bytes.
  QCOMPARE(now->data(QStringLiteral("text/plain")), expected);
  QCOMPARE(now->data(QStringLiteral("text/plain;charset=utf-8")), expected);
}

void TestForm1::keptAfterExit_data() {
  QTest::addColumn<QString>("end");
  QTest::addColumn<QByteArray>("kept");
  QTest::newRow("our copy kept when the program ends")
      << "keep" << QByteArray("kot i&nbsp;pies");
  QTest::newRow("closing the window alone starts no keeper")
      << "delete" << QByteArray();
}

void TestForm1::keptAfterExit() {
  QFETCH(QString, end);
  QFETCH(QByteArray, kept);
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  Tick();
  reader->answerText("kot i pies");
  Settle();
  if (end == "keep") form_->KeepClipboardAfterExit();
  // Deleted before the comparison, so that anything the window hands over while it closes is seen
  // too. Without a call to the keeper kept_ stays unset and reads as empty.
  delete form_;
  QCOMPARE(kept_.value_or(QByteArray()), kept);
}

void TestForm1::htmlFlavour_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("html");
  // What the clipboard then offers; a null one is not offered at all.
  QTest::addColumn<QByteArray>("textAfter");
  QTest::addColumn<QByteArray>("htmlAfter");
  // The space inside the class attribute stays although "a" is a single letter. Between "i" and
  // "<b>pies" the &nbsp; stands before the tag, and the line break in the HTML is kept.
  QTest::newRow("both converted, the HTML keeping its lines and tags")
      << QByteArray("Kot i pies w domu")
      << QByteArray("<p class=\"a b\">Kot i <b>pies</b>\nw domu</p>")
      << QByteArray("Kot i&nbsp;pies w&nbsp;domu")
      << QByteArray("<p class=\"a b\">Kot i&nbsp;<b>pies</b>\nw&nbsp;domu</p>");
  QTest::newRow("fragment markers and charset kept")
      << QByteArray("kot i pies")
      << QByteArray(
             "<meta charset=\"utf-8\"><!--StartFragment-->kot i "
             "pies<!--EndFragment-->")
      << QByteArray("kot i&nbsp;pies")
      << QByteArray(
             "<meta charset=\"utf-8\"><!--StartFragment-->kot "
             "i&nbsp;pies<!--EndFragment-->");
  QTest::newRow("HTML alone converted in its flavour only")
      << QByteArray() << QByteArray("<i>kot</i> i pies") << QByteArray()
      << QByteArray("<i>kot</i> i&nbsp;pies");
  // Unlike plain text, where such bytes pass through, HTML with a byte that is not UTF-8 is no
  // longer offered.
  QTest::newRow("HTML not UTF-8 dropped, the text still converted")
      << QByteArray("kot i pies") << QByteArray("<b>\xff</b> i pies")
      << QByteArray("kot i&nbsp;pies") << QByteArray();
  // A write replaces every flavour at once, so the unchanged text has to be offered again beside
  // the new HTML.
  QTest::newRow("text kept as it came when only the HTML changes")
      << QByteArray("kot") << QByteArray("<p>kot i pies</p>")
      << QByteArray("kot") << QByteArray("<p>kot i&nbsp;pies</p>");
}

void TestForm1::htmlFlavour() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, html);
  QFETCH(QByteArray, textAfter);
  QFETCH(QByteArray, htmlAfter);
  FakePlatformClipboard* reader = SwitchedOnWithFake();
  SetClipboardText(QStringLiteral("old"));
  Tick();
  ClipboardSnapshot snapshot;
  if (!text.isNull()) snapshot.text = text;
  snapshot.html = html;
  reader->answer(snapshot);
  Settle();
  const QMimeData* now = QtClipboard()->mimeData();
  QVERIFY2(!now->hasFormat(kMarker), "the clipboard was not rewritten");
  // data() is empty both for a missing flavour and for an empty one, so presence is checked
  // separately.
  QCOMPARE(now->hasFormat(QStringLiteral("text/plain")), !textAfter.isNull());
  QCOMPARE(now->data(QStringLiteral("text/plain")), textAfter);
  QCOMPARE(now->hasFormat(QStringLiteral("text/html")), !htmlAfter.isNull());
  QCOMPARE(now->data(QStringLiteral("text/html")), htmlAfter);
}

QTEST_MAIN(TestForm1)
#include "form_test.moc"
