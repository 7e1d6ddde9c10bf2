// The data-control clipboard on a real headless sway, against clipboard
// owners that behave well and badly (tests/wayland_owner.cpp, wl-clipboard).
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "clipboard_backend_checks.h"
#include "clipboard_keeper.h"
#include "wayland/data_control_platform_clipboard.h"

namespace {

// wl-copy in the foreground, serving TEXT until another copy takes over.
class WlCopy {
 public:
  // The text goes in through standard input, and closing that channel marks its end. The
  // constructor does not wait for wl-copy to own the clipboard, so a test that depends on that
  // polls with Paste() first.
  explicit WlCopy(const QByteArray& text, const QStringList& options = {}) {
    process_.start("wl-copy", QStringList{"--foreground"} + options);
    process_.write(text);
    process_.closeWriteChannel();
  }
  ~WlCopy() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool waitForExit() { return process_.waitForFinished(5000); }

 private:
  QProcess process_;
};

// Blocks in waitForFinished(), which does not run this thread's event loop. A paste of our own
// copy therefore succeeds only if the clipboard serves it without that loop.
QByteArray Paste(const QStringList& options) {
  QProcess paste;
  paste.start("wl-paste", QStringList{"--no-newline"} + options);
  // The message comes back as if it were pasted bytes, so a comparison fails and shows it.
  if (!paste.waitForFinished(5000)) return "wl-paste timed out";
  return paste.readAllStandardOutput();
}

// Waits until the clipboard's changes have come in and settled.
void Settle(PlatformClipboard& clipboard) {
  // Each change starts a new 200 ms wait, so this returns only after 200 ms without one.
  QSignalSpy changed(&clipboard, &PlatformClipboard::changed);
  while (changed.wait(200)) {
  }
}

}  // namespace

class DataControlClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    DisplaySession session;
    session.qtPlatform = QGuiApplication::platformName();
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    QString failure;
    clipboard_ = DataControlPlatformClipboard::Create(session, &failure);
    // When initTestCase() fails, Qt Test runs none of the tests, so they can dereference
    // clipboard_ unchecked.
    QVERIFY2(clipboard_, qPrintable(failure));
    QVERIFY2(clipboard_->description().startsWith("Wayland data control ("),
             qPrintable(clipboard_->description()));
  }

  void read_data() {
    AddReadRules();
    // The lone byte E9 is é in Latin-1 but not valid UTF-8. The expected text holds é as the two
    // bytes C3 A9, so the read has to convert.
    QTest::newRow("TEXT names no charset either")
        << QStringList{Offer("TEXT", "caf\xe9")} << true << false
        << Bytes{"café"} << Bytes{};
  }

  void read() { CheckRead(*clipboard_); }

  void readKeepsFlavoursWithoutText_data() { AddKeptRules(); }
  void readKeepsFlavoursWithoutText() { CheckKept(*clipboard_); }

  void readPastTheLimitIsAbandoned() {
    // 25 million times 11 bytes: a little more than 256 MiB, so that a
    // reader without a limit ends too.
    CheckReadPastTheLimitIsAbandoned(
        *clipboard_,
        {"--repeat", "25000000", Offer("UTF8_STRING", "kot i pies ")});
  }

  void hungOwnerLeavesGuiThreadRunning() {
    CheckHungOwnerLeavesGuiThreadRunning(*clipboard_);
  }

  // The first owner never answers, so the read is still pending when wl-copy takes over. That
  // change has to finish the read, well before any long timeout.
  void newCopyEndsAReadAtOnce() {
    Owner hung({"--ignore", "all", Offer("UTF8_STRING", "kot")});
    QVERIFY(hung.ready());
    QSignalSpy changed(clipboard_.get(), &PlatformClipboard::changed);
    std::optional<ClipboardSnapshot> got;
    connect(clipboard_.get(), &PlatformClipboard::finished, this,
            [&got](const ClipboardSnapshot& snapshot) { got = snapshot; });
    QElapsedTimer waited;
    waited.start();
    clipboard_->read();
    // Runs the event loop so that the read is under way before the new copy arrives.
    QTest::qWait(200);
    WlCopy newer("pies");
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 5000);
    // The lambda refers to the local variable got, while the clipboard outlives this function. A
    // later finished signal would write to a dead variable.
    disconnect(clipboard_.get(), &PlatformClipboard::finished, this, nullptr);
    // The clock includes the 200 ms wait above, which leaves under 700 ms for wl-copy to start and
    // the read to end.
    QVERIFY2(waited.elapsed() < 900,
             qPrintable(QString("%1 ms").arg(waited.elapsed())));
    QVERIFY(!changed.isEmpty());
    // The ended read reports no text, not even the new owner's "pies".
    QVERIFY(!got->text);
  }

  void newOwnerIsSignalled() { CheckNewOwnerIsSignalled(*clipboard_); }

  void primarySelectionIsLeftAlone() {
    // Late changes from an earlier test would otherwise be counted against the primary selection.
    Settle(*clipboard_);
    QSignalSpy changed(clipboard_.get(), &PlatformClipboard::changed);
    WlCopy primary("i w domu", {"--primary"});
    QVERIFY(!changed.wait(500));
    // Shows that the primary selection really was set, without which the silence above would prove
    // nothing.
    QCOMPARE(Paste({"--primary"}), QByteArray("i w domu"));
  }

  void bigTextComesWhole_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("4 MB") << qsizetype{4};
    QTest::newRow("100 MB") << qsizetype{100};
  }

  void bigTextComesWhole() {
    QFETCH(qsizetype, size);
    const QByteArray text = BigText(size);
    WlCopy copy(text, {"--type", "text/plain;charset=utf-8"});
    CheckReadsWhole(*clipboard_, text);
  }

  void writeServesEveryFlavour_data() { AddWrittenContent(); }

  void writeServesEveryFlavour() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    WlCopy before("kot i pies");
    // The read below must see this copy. If wl-copy took over after it, the write would be
    // dropped, as in writeAfterAChangeIsDropped().
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("kot i pies"), 5000);
    QVERIFY(ReadOnce(*clipboard_));
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    clipboard_->write(written);
    // A foreground wl-copy exits once it loses the clipboard, so its end shows that the write took
    // over.
    QVERIFY2(before.waitForExit(), "wl-copy kept the clipboard");
    for (const char* type :
         {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
      QCOMPARE(Paste({"--type", type}), *text);
    const QList<QByteArray> types = Paste({"--list-types"}).split('\n');
    // HTML is offered exactly when the snapshot has some, so a row without it must not list the
    // type.
    QCOMPARE(types.contains("text/html"), html.has_value());
    if (html) QCOMPARE(Paste({"--type", "text/html"}), *html);
    Settle(*clipboard_);
    QVERIFY(clipboard_->holdsOwnCopy());
    // Our own copy is never read back.
    const auto again = ReadOnce(*clipboard_);
    QVERIFY(again && again->answered && !again->text && !again->html);
  }

  void anotherCopyEndsOurs() {
    ClipboardSnapshot written;
    written.text = "i&nbsp;kot";
    QVERIFY(ReadOnce(*clipboard_));
    clipboard_->write(written);
    Settle(*clipboard_);
    QVERIFY(clipboard_->holdsOwnCopy());
    WlCopy next("pies");
    QTRY_VERIFY_WITH_TIMEOUT(!clipboard_->holdsOwnCopy(), 5000);
    QCOMPARE(Paste({}), QByteArray("pies"));
  }

  // A write belongs to the contents last read. Here "i kot" was read, then "a pies" replaced it,
  // so the write must not overwrite the newer copy.
  void writeAfterAChangeIsDropped() {
    WlCopy first("i kot");
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("i kot"), 5000);
    QVERIFY(ReadOnce(*clipboard_));
    WlCopy newer("a pies");
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("a pies"), 5000);
    ClipboardSnapshot written;
    written.text = "i&nbsp;kot";
    clipboard_->write(written);
    Settle(*clipboard_);
    QCOMPARE(Paste({}), QByteArray("a pies"));
    QVERIFY(!clipboard_->holdsOwnCopy());
  }

  void keeperServesUntilTakenOver_data() { AddWrittenContent(); }

  void keeperServesUntilTakenOver() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    // The keeper is a process of its own. The pastes below do not poll, so it must already own the
    // clipboard when this call returns.
    const pid_t keeper =
        StartClipboardKeeper(written, qgetenv("WAYLAND_DISPLAY"));
    QVERIFY2(keeper > 0, "the keeper did not start");
    QCOMPARE(Paste({"--type", "text/plain;charset=utf-8"}), *text);
    QCOMPARE(Paste({"--type", "UTF8_STRING"}), *text);
    const QList<QByteArray> types = Paste({"--list-types"}).split('\n');
    QCOMPARE(types.contains("text/html"), html.has_value());
    if (html) QCOMPARE(Paste({"--type", "text/html"}), *html);
    WlCopy next("kot");
    QVERIFY2(WaitForExit(keeper), "the keeper did not end when it lost");
  }

  void keeperKeepsFlavoursWithoutText() {
    // The length is given because the data contains zero bytes: 8 of signature, 4 of length and 4
    // of "IHDR" make 16. Without it the array would stop at the first zero, after 8.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    ClipboardSnapshot written;
    written.text = "i&nbsp;w obrazek";
    written.kept = {{"image/png", png}, {"text/uri-list", "file:///tmp/a"}};
    const pid_t keeper =
        StartClipboardKeeper(written, qgetenv("WAYLAND_DISPLAY"));
    QVERIFY2(keeper > 0, "the keeper did not start");
    QCOMPARE(Paste({}), *written.text);
    QCOMPARE(Paste({"--type", "image/png"}), png);
    QCOMPARE(Paste({"--type", "text/uri-list"}), QByteArray("file:///tmp/a"));
    WlCopy next("kot");
    QVERIFY2(WaitForExit(keeper), "the keeper did not end when it lost");
  }

  void keeperTakesOverFromTheEndingProgram() {
    QString failure;
    DisplaySession session;
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    auto ending = DataControlPlatformClipboard::Create(session, &failure);
    QVERIFY2(ending, qPrintable(failure));
    QVERIFY(ReadOnce(*ending));
    ClipboardSnapshot written;
    written.text = "i&nbsp;kot";
    ending->write(written);
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("i&nbsp;kot"), 5000);
    // Called while the ending clipboard still owns the text, before reset() destroys it.
    ending->keepAfterExit(written);
    ending.reset();
    // Leaves time for the old owner to disappear, so that the next paste can only be served by its
    // successor.
    QTest::qWait(200);
    QCOMPARE(Paste({}), QByteArray("i&nbsp;kot"));
    // This test has no process id to wait for, so it checks only that a new copy can take over.
    WlCopy next("kot");
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("kot"), 5000);
  }

 private:
  std::unique_ptr<PlatformClipboard> clipboard_;
};

// The Q_OBJECT class is declared in this source file, so its moc output has to be included here
// too.
QTEST_MAIN(DataControlClipboardTest)
#include "data_control_clipboard_test.moc"
