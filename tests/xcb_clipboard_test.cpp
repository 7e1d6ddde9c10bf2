// The X11 clipboard reader and the keeper on a real X server, against
// clipboard owners that behave well and badly (tests/x11_owner.py, xclip).
#include <QProcess>
#include <QTest>
#include <memory>
#include <optional>

#include "clipboard_backend_checks.h"
#include "clipboard_keeper.h"
#include "x11/xcb_platform_clipboard.h"

namespace {

QByteArray Paste(const QString& target) {
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
  if (!xclip.waitForFinished(5000)) return "xclip -o timed out";
  return xclip.readAllStandardOutput();
}

}  // namespace

class XcbClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    DisplaySession session;
    session.qtPlatform = QGuiApplication::platformName();
    session.xDisplay = qgetenv("DISPLAY");
    QString failure;
    clipboard_ = XcbPlatformClipboard::Create(session, &failure);
    QVERIFY2(clipboard_, qPrintable(failure));
  }

  void read_data() {
    AddReadRules();
    QTest::newRow("owner that answers TARGETS only: not answered")
        << QStringList{"--ignore", "UTF8_STRING",
                       Offer("UTF8_STRING", "kot i pies")}
        << false << false << Bytes{} << Bytes{};
    QTest::newRow("INCR text in pieces comes whole")
        << QStringList{"--incr", "UTF8_STRING", "--pieces", "3",
                       Offer("UTF8_STRING", "a")}
        << true << false << Bytes{QByteArray(3 * 128 * 1024, 'a')} << Bytes{};
  }

  void read() { CheckRead(*clipboard_); }

  void readKeepsFlavoursWithoutText_data() { AddKeptRules(); }

  void readKeepsFlavoursWithoutText() { CheckKept(*clipboard_); }

  void hungOwnerLeavesGuiThreadRunning() {
    CheckHungOwnerLeavesGuiThreadRunning(*clipboard_);
  }

  void newOwnerIsSignalled() { CheckNewOwnerIsSignalled(*clipboard_); }

  void bigTextComesWhole_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("4 MB") << qsizetype{4};
    QTest::newRow("20 MB, beyond one request: INCR") << qsizetype{20};
    QTest::newRow("100 MB: INCR") << qsizetype{100};
  }

  void bigTextComesWhole() {
    QFETCH(qsizetype, size);
    const QByteArray text = BigText(size);
    QProcess xclip;
    xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    QVERIFY(xclip.waitForStarted(5000));
    xclip.write(text);
    while (xclip.bytesToWrite() > 0 && xclip.waitForBytesWritten(5000)) {
    }
    xclip.closeWriteChannel();
    CheckReadsWhole(*clipboard_, text);
    xclip.kill();
    xclip.waitForFinished(5000);
  }

  void readPastTheLimitIsAbandoned() {
    // 2,100 pieces of 128 KiB: a little more than the limit, so that a
    // reader without one ends too.
    CheckReadPastTheLimitIsAbandoned(
        *clipboard_, {"--incr", "UTF8_STRING", "--pieces", "2100",
                      Offer("UTF8_STRING", "kot i pies ")});
  }

  void keeperServesUntilTakenOver_data() { AddWrittenContent(); }

  void keeperServesUntilTakenOver() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    const pid_t keeper = StartClipboardKeeper(written);
    QVERIFY2(keeper > 0, "the keeper did not start");
    QCOMPARE(Paste("UTF8_STRING"), *text);
    QCOMPARE(Paste("text/plain;charset=utf-8"), *text);
    const QByteArray targets = Paste("TARGETS");
    QCOMPARE(targets.split('\n').contains("text/html"), html.has_value());
    if (html) QCOMPARE(Paste("text/html"), *html);
    Owner next({Offer("UTF8_STRING", "kot")});
    QVERIFY(next.ready());
    QVERIFY2(WaitForExit(keeper), "the keeper did not end when it lost");
  }

  void keeperKeepsFlavoursWithoutText() {
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    ClipboardSnapshot written;
    written.text = "i&nbsp;w obrazek";
    written.kept = {{"image/png", png}, {"text/uri-list", "file:///tmp/a"}};
    const pid_t keeper = StartClipboardKeeper(written);
    QVERIFY2(keeper > 0, "the keeper did not start");
    QCOMPARE(Paste("UTF8_STRING"), *written.text);
    QCOMPARE(Paste("image/png"), png);
    QCOMPARE(Paste("text/uri-list"), QByteArray("file:///tmp/a"));
    Owner next({Offer("UTF8_STRING", "kot")});
    QVERIFY(next.ready());
    QVERIFY2(WaitForExit(keeper), "the keeper did not end when it lost");
  }

  void keeperRefusesMalformedContent_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("why");
    const auto length = [](uint64_t size) {
      return QByteArray(reinterpret_cast<const char*>(&size), sizeof size);
    };
    const QByteArray absent(1, '\0');
    QTest::newRow("length past what a part may hold")
        << "\x01" + length(uint64_t{1} << 40) + "kot"
        << "more than";
    QTest::newRow("length longer than what comes")
        << "\x01" + length(100) + "kot"
        << "incomplete";
    QTest::newRow("mark neither 0 nor 1")
        << "\x07" + length(3) + "kot" + absent << "neither 0 nor 1";
  }

  void keeperRefusesMalformedContent() {
    QFETCH(QByteArray, sent);
    QFETCH(QString, why);
    QProcess keeper;
    keeper.start(QCoreApplication::applicationDirPath() +
                 "/lumvik-clipboard-keeper");
    QVERIFY(keeper.waitForStarted(5000));
    keeper.write(sent);
    keeper.closeWriteChannel();
    if (!keeper.waitForFinished(5000)) {
      keeper.kill();
      keeper.waitForFinished(5000);
      QFAIL("the keeper took the content and ran on");
    }
    QCOMPARE(keeper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(keeper.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(keeper.readAllStandardError());
    QVERIFY2(said.contains(why), qPrintable(said));
  }

  void clipboardManagerKeepsInstead() {
    Owner manager({"--selection", "CLIPBOARD_MANAGER"});
    QVERIFY(manager.ready());
    Owner owner({Offer("UTF8_STRING", "managed")});
    QVERIFY(owner.ready());
    ClipboardSnapshot written;
    written.text = "kept";
    clipboard_->keepAfterExit(written);
    QCOMPARE(Paste("UTF8_STRING"), QByteArray("managed"));
  }

 private:
  std::unique_ptr<PlatformClipboard> clipboard_;
};

QTEST_MAIN(XcbClipboardTest)
#include "xcb_clipboard_test.moc"
