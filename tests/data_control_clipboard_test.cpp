// The data-control clipboard on a real headless sway, against clipboard
// owners that behave well and badly (tests/wayland_owner.cpp, wl-clipboard).
#include <sys/wait.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include "clipboard_keeper.h"
#include "wayland/data_control_platform_clipboard.h"

using Bytes = std::optional<QByteArray>;
Q_DECLARE_METATYPE(Bytes)

namespace {

// One run of wayland_owner, ended with the test.
class Owner {
 public:
  explicit Owner(const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(qEnvironmentVariable("LUMVIK_WAYLAND_OWNER"), arguments);
    ready_ = process_.waitForReadyRead(5000) &&
             process_.readLine().trimmed() == "ready";
  }
  ~Owner() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool ready() const { return ready_; }

 private:
  QProcess process_;
  bool ready_ = false;
};

// wl-copy in the foreground, serving TEXT until another copy takes over.
class WlCopy {
 public:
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

QByteArray Shown(const Bytes& bytes) {
  return bytes ? "\"" + *bytes + "\"" : QByteArray("none");
}

QString Offer(const char* type, const QByteArray& bytes) {
  return QString::fromLatin1(type) + '=' + QString::fromLatin1(bytes.toHex());
}

QByteArray Paste(const QStringList& options) {
  QProcess paste;
  paste.start("wl-paste", QStringList{"--no-newline"} + options);
  if (!paste.waitForFinished(5000)) return "wl-paste timed out";
  return paste.readAllStandardOutput();
}

// One read; ticks counts the GUI thread's 10 ms timer meanwhile, elapsed
// the milliseconds it took.
std::optional<ClipboardSnapshot> ReadOnce(PlatformClipboard& clipboard,
                                          int* ticks = nullptr,
                                          qint64* elapsed = nullptr) {
  std::optional<ClipboardSnapshot> got;
  QMetaObject::Connection done = QObject::connect(
      &clipboard, &PlatformClipboard::finished,
      [&got](const ClipboardSnapshot& snapshot) { got = snapshot; });
  QTimer ticker;
  int count = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&count] { ++count; });
  ticker.start(10);
  QElapsedTimer waited;
  waited.start();
  clipboard.read();
  while (!got && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  QObject::disconnect(done);
  if (ticks != nullptr) *ticks = count;
  if (elapsed != nullptr) *elapsed = waited.elapsed();
  return got;
}

bool WaitForExit(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    QTest::qWait(50);
  }
  return false;
}

// Waits until the clipboard's changes have come in and settled.
void Settle(PlatformClipboard& clipboard) {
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
    QVERIFY2(clipboard_, qPrintable(failure));
    // sway offers the wlroots protocol only.
    QVERIFY2(clipboard_->description().contains("zwlr_data_control_manager_v1"),
             qPrintable(clipboard_->description()));
  }

  void read_data() {
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    const QByteArray text = "kot i pies";
    const QByteArray polish = "zażółć gęślą jaźń";

    QTest::newRow("no owner: an empty clipboard")
        << QStringList{} << true << false << Bytes{} << Bytes{};
    QTest::newRow("owner that never answers: not answered")
        << QStringList{"--ignore", "all", Offer("UTF8_STRING", text)} << false
        << false << Bytes{} << Bytes{};
    QTest::newRow("invalid UTF-8 comes as the owner sent it")
        << QStringList{Offer("text/plain;charset=utf-8", "kot \xff\xfe i")}
        << true << false << Bytes{"kot \xff\xfe i"} << Bytes{};
    QTest::newRow("text/plain;charset=utf-8 before UTF8_STRING")
        << QStringList{Offer("UTF8_STRING", "second"),
                       Offer("text/plain;charset=utf-8", polish)}
        << true << false << Bytes{polish} << Bytes{};
    QTest::newRow("UTF8_STRING before text/plain")
        << QStringList{Offer("text/plain", "second"),
                       Offer("UTF8_STRING", polish)}
        << true << false << Bytes{polish} << Bytes{};
    QTest::newRow("STRING is Latin-1")
        << QStringList{Offer("STRING", "caf\xe9")} << true << false
        << Bytes{"café"} << Bytes{};
    QTest::newRow("text/plain in UTF-8 stays as it is")
        << QStringList{Offer("text/plain", polish)} << true << false
        << Bytes{polish} << Bytes{};
    QTest::newRow("text/plain that is not UTF-8 is Latin-1")
        << QStringList{Offer("text/plain", "caf\xe9")} << true << false
        << Bytes{"café"} << Bytes{};
    QTest::newRow("TEXT names no charset either")
        << QStringList{Offer("TEXT", "caf\xe9")} << true << false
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
    QTest::newRow("text that never comes: not answered")
        << QStringList{"--ignore", "UTF8_STRING",
                       Offer("text/html", "<b>i</b> kot"),
                       Offer("UTF8_STRING", "i kot")}
        << false << false << Bytes{} << Bytes{};
    QTest::newRow("secret hint: nothing else is read")
        << QStringList{Offer("x-kde-passwordManagerHint", "secret"),
                       Offer("UTF8_STRING", "hasło")}
        << true << true << Bytes{} << Bytes{};
    QTest::newRow("another hint than secret: the text is read")
        << QStringList{Offer("x-kde-passwordManagerHint", "other"),
                       Offer("UTF8_STRING", text)}
        << true << false << Bytes{text} << Bytes{};
    QTest::newRow("a hint that never comes: not answered")
        << QStringList{"--ignore", "x-kde-passwordManagerHint",
                       Offer("x-kde-passwordManagerHint", "secret"),
                       Offer("UTF8_STRING", "hasło")}
        << false << false << Bytes{} << Bytes{};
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
    qint64 elapsed = 0;
    const auto snapshot = ReadOnce(*clipboard_, &ticks, &elapsed);
    QVERIFY2(snapshot, "no snapshot within 30 s");
    QVERIFY(!snapshot->answered);
    // Given up on after the time limit, and not much later.
    QVERIFY2(elapsed >= 900 && elapsed < 2500,
             qPrintable(QString("%1 ms").arg(elapsed)));
    // A free GUI thread ticks all along.
    QVERIFY2(ticks >= 20, qPrintable(QString("%1 ticks").arg(ticks)));
  }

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
    QTest::qWait(200);
    WlCopy newer("pies");
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 5000);
    disconnect(clipboard_.get(), &PlatformClipboard::finished, this, nullptr);
    QVERIFY2(waited.elapsed() < 900,
             qPrintable(QString("%1 ms").arg(waited.elapsed())));
    QVERIFY(!changed.isEmpty());
    QVERIFY(!got->text);
  }

  void newOwnerIsSignalled() {
    QSignalSpy changed(clipboard_.get(), &PlatformClipboard::changed);
    Owner owner({Offer("UTF8_STRING", "kot")});
    QVERIFY(owner.ready());
    QVERIFY(changed.wait(5000));
    QVERIFY(!clipboard_->holdsOwnCopy());
  }

  void primarySelectionIsLeftAlone() {
    Settle(*clipboard_);
    QSignalSpy changed(clipboard_.get(), &PlatformClipboard::changed);
    WlCopy primary("i w domu", {"--primary"});
    QVERIFY(!changed.wait(500));
    QCOMPARE(Paste({"--primary"}), QByteArray("i w domu"));
  }

  void bigTextComesWhole_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("4 MB") << qsizetype{4};
    QTest::newRow("100 MB") << qsizetype{100};
  }

  void bigTextComesWhole() {
    QFETCH(qsizetype, size);
    QByteArray text;
    const QByteArray line = "To jest tekst o kocie i psie w domu. \xff\xfe\n";
    text.reserve(size << 20);
    while (text.size() < (size << 20)) text += line;
    WlCopy copy(text, {"--type", "text/plain;charset=utf-8"});
    std::optional<ClipboardSnapshot> snapshot;
    for (int attempt = 0; attempt < 200; ++attempt) {
      snapshot = ReadOnce(*clipboard_);
      QVERIFY2(snapshot, "no snapshot within 30 s");
      if (snapshot->text && snapshot->text->size() == text.size()) break;
      QTest::qWait(100);
    }
    QVERIFY(snapshot->answered);
    QVERIFY2(snapshot->text, "wl-copy never owned the clipboard");
    QCOMPARE(snapshot->text->size(), text.size());
    QVERIFY(*snapshot->text == text);
  }

  void writeServesEveryFlavour_data() {
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    QTest::newRow("converted text") << Bytes{"kot i&nbsp;pies"} << Bytes{};
    QTest::newRow("text and its HTML")
        << Bytes{"kot i&nbsp;pies"} << Bytes{"<b>kot</b> i&nbsp;pies"};
    QTest::newRow("bytes that are not UTF-8 stay as they were")
        << Bytes{"i&nbsp;\xff\xfe"} << Bytes{};
  }

  void writeServesEveryFlavour() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    WlCopy before("kot i pies");
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("kot i pies"), 5000);
    QVERIFY(ReadOnce(*clipboard_));
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    clipboard_->write(written);
    QVERIFY2(before.waitForExit(), "wl-copy kept the clipboard");
    for (const char* type :
         {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
      QCOMPARE(Paste({"--type", type}), *text);
    const QList<QByteArray> types = Paste({"--list-types"}).split('\n');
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

  void keeperServesUntilTakenOver_data() {
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    QTest::newRow("converted text") << Bytes{"kot i&nbsp;pies"} << Bytes{};
    QTest::newRow("text and its HTML")
        << Bytes{"kot i&nbsp;pies"} << Bytes{"<b>kot</b> i&nbsp;pies"};
  }

  void keeperServesUntilTakenOver() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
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
    ending->keepAfterExit(written);
    ending.reset();
    QTest::qWait(200);
    QCOMPARE(Paste({}), QByteArray("i&nbsp;kot"));
    WlCopy next("kot");
    QTRY_COMPARE_WITH_TIMEOUT(Paste({}), QByteArray("kot"), 5000);
  }

 private:
  std::unique_ptr<PlatformClipboard> clipboard_;
};

QTEST_MAIN(DataControlClipboardTest)
#include "data_control_clipboard_test.moc"
