// The X11 clipboard reader and the keeper on a real X server, against
// clipboard owners that behave well and badly (tests/x11_owner.py, xclip).
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "clipboard_keeper.h"
#include "x11/xcb_platform_clipboard.h"

using Bytes = std::optional<QByteArray>;
// QVariant must know the type before addColumn and QFETCH can carry an optional through the data
// tables.
Q_DECLARE_METATYPE(Bytes)

namespace {

// One run of x11_owner.py, ended with the test.
class Owner {
 public:
  // Blocks for up to five seconds on the child's first output. Only the line "ready" sets ready_;
  // a child that does not start, stays silent or prints something else leaves it false, so each
  // test checks ready() before it goes on.
  explicit Owner(const QStringList& arguments) {
    // The child's errors go to the test's own stderr and cannot be mistaken for the "ready" line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(qEnvironmentVariable("LUMVIK_X11_OWNER"), arguments);
    ready_ = process_.waitForReadyRead(5000) &&
             process_.readLine().trimmed() == "ready";
  }
  ~Owner() {
    // kill() only sends the signal; the wait lets QProcess reap the child before the next owner
    // starts.
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool ready() const { return ready_; }

 private:
  QProcess process_;
  bool ready_ = false;
};

// For failure messages: an absent flavour and an empty one differ.
QByteArray Shown(const Bytes& bytes) {
  return bytes ? "\"" + *bytes + "\"" : QByteArray("none");
}

// Hex carries any byte through the command line, even one that is not text: "caf\xe9" for STRING
// becomes STRING=636166e9.
QString Offer(const char* target, const QByteArray& bytes) {
  return QString::fromLatin1(target) + '=' + QString::fromLatin1(bytes.toHex());
}

QByteArray Paste(const QString& target) {
  QProcess xclip;
  // A separate process asks for the selection, as another program would. On a timeout the message
  // stands in for the data, so the caller's comparison fails with a readable reason.
  xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", target});
  if (!xclip.waitForFinished(5000)) return "xclip -o timed out";
  return xclip.readAllStandardOutput();
}

// One read; ticks counts the GUI thread's 10 ms timer meanwhile.
std::optional<ClipboardSnapshot> ReadOnce(PlatformClipboard& clipboard,
                                          int* ticks = nullptr) {
  std::optional<ClipboardSnapshot> got;
  QMetaObject::Connection done = QObject::connect(
      &clipboard, &PlatformClipboard::finished,
      [&got](const ClipboardSnapshot& snapshot) { got = snapshot; });
  QTimer ticker;
  int count = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&count] { ++count; });
  ticker.start(10);
  clipboard.read();
  QElapsedTimer waited;
  waited.start();
  // An empty result after 30 seconds means that finished never came, which callers report as a
  // failure of its own.
  while (!got && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // The lambda refers to the local variable got, while the clipboard outlives this call: a late
  // finished would otherwise write into a dead stack frame.
  QObject::disconnect(done);
  if (ticks != nullptr) *ticks = count;
  return got;
}

// Polls for about five seconds, 100 times 50 ms, with the event loop running between the polls.
// waitpid sees only children of this process, and the successful call also reaps the child.
bool WaitForExit(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    QTest::qWait(50);
  }
  return false;
}

}  // namespace

// One clipboard reader serves all tests. A slot ending in _data fills the rows for the slot of the
// same name, which then runs once for each row; the tests start their own clipboard owners and end
// them on leaving.
class XcbClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    DisplaySession session;
    session.qtPlatform = QGuiApplication::platformName();
    session.xDisplay = qgetenv("DISPLAY");
    clipboard_ = XcbPlatformClipboard::Create(session);
    // A failure here makes Qt Test skip the other slots, so they use clipboard_ without a null
    // check.
    QVERIFY2(clipboard_, "no connection to the X server with XFixes");
  }

  void read_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    const QByteArray text = "kot i pies";
    const QByteArray polish = "zażółć gęślą jaźń";

    // An empty argument list starts no owner. The read still counts as answered, since there was
    // nobody to wait for.
    QTest::newRow("no owner: an empty clipboard")
        << QStringList{} << true << false << Bytes{} << Bytes{};
    QTest::newRow("owner that never answers: not answered")
        << QStringList{"--ignore", "all", Offer("UTF8_STRING", text)} << false
        << false << Bytes{} << Bytes{};
    // Withheld text makes the whole read unanswered, unlike the withheld HTML further down, where
    // the text still arrives.
    QTest::newRow("owner that answers TARGETS only: not answered")
        << QStringList{"--ignore", "UTF8_STRING", Offer("UTF8_STRING", text)}
        << false << false << Bytes{} << Bytes{};
    QTest::newRow("invalid UTF-8 comes as the owner sent it")
        << QStringList{Offer("UTF8_STRING", "kot \xff\xfe i pies")} << true
        << false << Bytes{"kot \xff\xfe i pies"} << Bytes{};
    // The preferred target is offered second, so the order of the offers cannot decide the result.
    QTest::newRow("text/plain;charset=utf-8 before UTF8_STRING")
        << QStringList{Offer("UTF8_STRING", "second"),
                       Offer("text/plain;charset=utf-8", polish)}
        << true << false << Bytes{polish} << Bytes{};
    // The single byte 0xE9 must arrive as the two UTF-8 bytes of é, 0xC3 0xA9.
    QTest::newRow("STRING is Latin-1")
        << QStringList{Offer("STRING", "caf\xe9")} << true << false
        << Bytes{"café"} << Bytes{};
    QTest::newRow("text/plain in UTF-8 stays as it is")
        << QStringList{Offer("text/plain", polish)} << true << false
        << Bytes{polish} << Bytes{};
    // A lone 0xE9 at the end is an unfinished UTF-8 sequence, which rules UTF-8 out.
    QTest::newRow("text/plain that is not UTF-8 is Latin-1")
        << QStringList{Offer("text/plain", "caf\xe9")} << true << false
        << Bytes{"café"} << Bytes{};
    QTest::newRow("text/html beside text/plain")
        << QStringList{Offer("text/html", "<b>i</b> kot"),
                       Offer("text/plain", "i kot")}
        << true << false << Bytes{"i kot"} << Bytes{"<b>i</b> kot"};
    QTest::newRow("text/html that never comes is dropped, the text kept")
        << QStringList{"--ignore", "text/html",
                       Offer("text/html", "<b>i</b> kot"),
                       Offer("UTF8_STRING", "i kot")}
        << true << false << Bytes{"i kot"} << Bytes{};
    QTest::newRow("secret hint: nothing else is read")
        << QStringList{Offer("x-kde-passwordManagerHint", "secret"),
                       Offer("UTF8_STRING", "hasło")}
        << true << true << Bytes{} << Bytes{};
    QTest::newRow("another hint than secret: the text is read")
        << QStringList{Offer("x-kde-passwordManagerHint", "other"),
                       Offer("UTF8_STRING", text)}
        << true << false << Bytes{text} << Bytes{};
    // The owner did reply, so answered is true although neither flavour is there.
    QTest::newRow("picture only: no text")
        << QStringList{Offer("image/png", "\x89PNG\r\n")} << true << false
        << Bytes{} << Bytes{};
  }

  void read() {
    QFETCH(QStringList, owner);
    QFETCH(bool, answered);
    QFETCH(bool, secret);
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    // Declared outside the branch so that the owner lives until the read is over.
    std::unique_ptr<Owner> running;
    if (!owner.isEmpty()) {
      running = std::make_unique<Owner>(owner);
      QVERIFY2(running->ready(), "the test owner did not start");
    }
    const auto snapshot = ReadOnce(*clipboard_);
    QVERIFY2(snapshot, "no snapshot within 30 s");
    QCOMPARE(snapshot->answered, answered);
    QCOMPARE(snapshot->secret, secret);
    QCOMPARE(Shown(snapshot->text), Shown(text));
    QCOMPARE(Shown(snapshot->html), Shown(html));
  }

  void hungOwnerLeavesGuiThreadRunning() {
    Owner hung({"--ignore", "all", Offer("UTF8_STRING", "kot")});
    QVERIFY(hung.ready());
    int ticks = 0;
    // A tick every 10 ms gives about 100 in a second, so the limit of 20 leaves room for a slow
    // machine, while a blocked thread would count hardly any.
    const auto snapshot = ReadOnce(*clipboard_, &ticks);
    QVERIFY2(snapshot, "no snapshot within 30 s");
    QVERIFY(!snapshot->answered);
    // The read waits about a second; a free GUI thread ticks all along.
    QVERIFY2(ticks >= 20, qPrintable(QString("%1 ticks").arg(ticks)));
  }

  void newOwnerIsSignalled() {
    // The spy must listen before the owner appears. wait() needs a signal that comes while it
    // runs; the Owner constructor blocks without running this thread's event loop.
    QSignalSpy changed(clipboard_.get(), &PlatformClipboard::changed);
    Owner owner({Offer("UTF8_STRING", "kot")});
    QVERIFY(owner.ready());
    QVERIFY(changed.wait(5000));
  }

  void bigTextComesWhole_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("4 MB") << qsizetype{4};
    QTest::newRow("20 MB, beyond one request: INCR") << qsizetype{20};
    QTest::newRow("100 MB: INCR") << qsizetype{100};
  }

  void bigTextComesWhole() {
    QFETCH(qsizetype, size);
    QByteArray text;
    // Each line is 40 bytes and holds two that are not valid UTF-8, so decoding on the way would
    // change the text.
    const QByteArray line = "To jest tekst o kocie i psie w domu. \xff\xfe\n";
    // Shifting by 20 turns megabytes into bytes. For 4 that is 4194304, and the loop stops at the
    // first whole line past it: 104858 lines, 4194320 bytes.
    text.reserve(size << 20);
    while (text.size() < (size << 20)) text += line;
    QProcess xclip;
    // With -quiet xclip stays in the foreground, so the kill below reaches the process that owns
    // the clipboard.
    xclip.start("xclip", {"-quiet", "-selection", "clipboard", "-i"});
    QVERIFY(xclip.waitForStarted(5000));
    xclip.write(text);
    // Pushes the whole text into the pipe; a failed write or five seconds without progress ends
    // the loop.
    while (xclip.bytesToWrite() > 0 && xclip.waitForBytesWritten(5000)) {
    }
    // xclip reads to the end of its input before it takes the clipboard, so the channel has to be
    // closed first.
    xclip.closeWriteChannel();
    std::optional<ClipboardSnapshot> snapshot;
    // Nothing tells when xclip becomes the owner, so the read is repeated until text turns up,
    // with 100 ms between attempts.
    for (int attempt = 0; attempt < 200; ++attempt) {
      snapshot = ReadOnce(*clipboard_);
      QVERIFY2(snapshot, "no snapshot within 30 s");
      if (snapshot->text) break;
      QTest::qWait(100);
    }
    xclip.kill();
    xclip.waitForFinished(5000);
    QVERIFY(snapshot->answered);
    QVERIFY2(snapshot->text, "xclip never owned the clipboard");
    // Comparing sizes first makes a short read fail with both numbers in the message.
    QCOMPARE(snapshot->text->size(), text.size());
    QVERIFY(*snapshot->text == text);
  }

  void keeperServesUntilTakenOver_data() {
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    QTest::newRow("converted text") << Bytes{"kot i&nbsp;pies"} << Bytes{};
    QTest::newRow("text and its HTML")
        << Bytes{"kot i&nbsp;pies"} << Bytes{"<b>kot</b> i&nbsp;pies"};
    QTest::newRow("bytes that are not UTF-8 stay as they were")
        << Bytes{"i&nbsp;\xff\xfe"} << Bytes{};
  }

  void keeperServesUntilTakenOver() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    // The keeper has to be a child of this process, or WaitForExit() below could not see it end.
    const pid_t keeper = StartClipboardKeeper(written);
    QVERIFY2(keeper > 0, "the keeper did not start");
    QCOMPARE(Paste("UTF8_STRING"), *text);
    QCOMPARE(Paste("text/plain;charset=utf-8"), *text);
    const QByteArray targets = Paste("TARGETS");
    // Splitting into lines compares whole target names. HTML may be listed only when the snapshot
    // has it.
    QCOMPARE(targets.split('\n').contains("text/html"), html.has_value());
    if (html) QCOMPARE(Paste("text/html"), *html);
    // A new owner takes the selection away from the keeper, which must then exit by itself.
    Owner next({Offer("UTF8_STRING", "kot")});
    QVERIFY(next.ready());
    QVERIFY2(WaitForExit(keeper), "the keeper did not end when it lost");
  }

  void clipboardManagerKeepsInstead() {
    // Stands in for a running clipboard manager by holding the selection that marks one.
    Owner manager({"--selection", "CLIPBOARD_MANAGER"});
    QVERIFY(manager.ready());
    Owner owner({Offer("UTF8_STRING", "managed")});
    QVERIFY(owner.ready());
    ClipboardSnapshot written;
    written.text = "kept";
    clipboard_->keepAfterExit(written);
    // Two different texts tell the outcomes apart: "kept" here would mean that a keeper had taken
    // the clipboard despite the manager.
    QCOMPARE(Paste("UTF8_STRING"), QByteArray("managed"));
  }

 private:
  std::unique_ptr<PlatformClipboard> clipboard_;
};

// Creates the Qt application before any slot runs; initTestCase() needs it for the platform name.
QTEST_MAIN(XcbClipboardTest)
#include "xcb_clipboard_test.moc"
