// The X11 clipboard reader and the keeper on a real X server, against
// clipboard owners that behave well and badly (tests/x11_owner.py, xclip).
#include <QProcess>
#include <QtTest>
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
  }

  void read() { CheckRead(*clipboard_); }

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
