/*
 * Runs a clipboard backend against a separate process that owns the clipboard, and compares the
 * snapshot it reads with what that process offered. The Add functions define table columns and
 * rows, and CheckRead() and CheckKept() fetch them by name, so column names and types must stay in
 * step with the QFETCH lines. Reads go through ReadOnce(), which runs the event loop until the
 * backend's finished signal arrives. An owner must have reported ready before the read begins, and
 * must live until it ends.
 */
#include "clipboard_backend_checks.h"

#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// Blocks up to 5 s for the first output. A program that fails to start, stays silent or prints
// something else leaves ready_ false, so callers check ready() before reading. Its error output
// goes straight to the test's own, which keeps standard output for the ready line.
Owner::Owner(const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(qEnvironmentVariable("LUMVIK_CLIPBOARD_OWNER"), arguments);
  ready_ = process_.waitForReadyRead(5000) &&
           process_.readLine().trimmed() == "ready";
}

Owner::~Owner() {
  // Killing needs no cooperation from the owner, and the wait lets the process end before QProcess
  // is destroyed.
  process_.kill();
  process_.waitForFinished(5000);
}

// The quotes also keep a text that reads none apart from a missing one.
QByteArray Shown(const Bytes& bytes) {
  return bytes ? "\"" + *bytes + "\"" : QByteArray("none");
}

// Hex carries zero bytes and line breaks through an argument: "kot" as UTF8_STRING becomes
// UTF8_STRING=6b6f74. A type may itself contain an equals sign, but hex never does, so the last
// one ends the type.
QString Offer(const char* type, const QByteArray& bytes) {
  return QString::fromLatin1(type) + '=' + QString::fromLatin1(bytes.toHex());
}

std::optional<ClipboardSnapshot> ReadOnce(PlatformClipboard& clipboard,
                                          int* ticks, qint64* elapsed) {
  std::optional<ClipboardSnapshot> got;
  // Connected before read(), so that a finish signalled from within that call is caught too.
  QMetaObject::Connection done = QObject::connect(
      &clipboard, &PlatformClipboard::finished,
      [&got](const ClipboardSnapshot& snapshot) { got = snapshot; });
  // The timer fires only while this thread handles events, so a read that blocks the thread shows
  // as missing ticks.
  QTimer ticker;
  int count = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&count] { ++count; });
  ticker.start(10);
  QElapsedTimer waited;
  waited.start();
  clipboard.read();
  // After 30 s without an answer got stays empty, which callers report as no snapshot.
  while (!got && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  // The lambda refers to the local got, so a finish arriving after the return must not reach it.
  QObject::disconnect(done);
  if (ticks != nullptr) *ticks = count;
  if (elapsed != nullptr) *elapsed = waited.elapsed();
  return got;
}

// Polls 100 times, 50 ms apart, so for about 5 s, handling events in between. The pid must be a
// child of this process that nobody has waited for yet; otherwise waitpid() never returns it and
// the result is false.
bool WaitForExit(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    QTest::qWait(50);
  }
  return false;
}

void AddReadRules() {
  QTest::addColumn<QStringList>("owner");
  QTest::addColumn<bool>("answered");
  QTest::addColumn<bool>("secret");
  QTest::addColumn<Bytes>("text");
  QTest::addColumn<Bytes>("html");
  const QByteArray text = "kot i pies";
  const QByteArray polish = "zażółć gęślą jaźń";

  // An empty owner list makes CheckRead() start no process. Bytes{} stands for a flavour that is
  // absent, not one that is empty.
  QTest::newRow("no owner: an empty clipboard")
      << QStringList{} << true << false << Bytes{} << Bytes{};
  QTest::newRow("owner that never answers: not answered")
      << QStringList{"--ignore", "all", Offer("UTF8_STRING", text)} << false
      << false << Bytes{} << Bytes{};
  QTest::newRow("invalid UTF-8 comes as the owner sent it")
      << QStringList{Offer("UTF8_STRING", "kot \xff\xfe i pies")} << true
      << false << Bytes{"kot \xff\xfe i pies"} << Bytes{};
  // The preferred type is offered second, so the order of offering cannot be what decides.
  QTest::newRow("text/plain;charset=utf-8 before UTF8_STRING")
      << QStringList{Offer("UTF8_STRING", "second"),
                     Offer("text/plain;charset=utf-8", polish)}
      << true << false << Bytes{polish} << Bytes{};
  QTest::newRow("UTF8_STRING before text/plain")
      << QStringList{Offer("text/plain", "second"),
                     Offer("UTF8_STRING", polish)}
      << true << false << Bytes{polish} << Bytes{};
  // The single byte e9 must arrive as the two UTF-8 bytes c3 a9.
  QTest::newRow("STRING is Latin-1")
      << QStringList{Offer("STRING", "caf\xe9")} << true << false
      << Bytes{"café"} << Bytes{};
  QTest::newRow("text/plain in UTF-8 stays as it is")
      << QStringList{Offer("text/plain", polish)} << true << false
      << Bytes{polish} << Bytes{};
  // The length 8 is given because the text holds zero bytes; without it the array would end after
  // ff fe 6b.
  QTest::newRow("text/plain in UTF-16 stays as it came")
      << QStringList{Offer("text/plain", QByteArray("\xff\xfek\0o\0t\0", 8))}
      << true << false << Bytes{QByteArray("\xff\xfek\0o\0t\0", 8)} << Bytes{};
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
  // Unlike HTML, the text is essential: HTML that could be read does not make up for it.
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
  // Without the hint's value the content might be secret, so the text is not handed over either.
  QTest::newRow("a hint that never comes: not answered")
      << QStringList{"--ignore", "x-kde-passwordManagerHint",
                     Offer("x-kde-passwordManagerHint", "secret"),
                     Offer("UTF8_STRING", "hasło")}
      << false << false << Bytes{} << Bytes{};
  QTest::newRow("picture only: no text")
      << QStringList{Offer("image/png", "\x89PNG\r\n")} << true << false
      << Bytes{} << Bytes{};
}

void CheckRead(PlatformClipboard& clipboard) {
  QFETCH(QStringList, owner);
  QFETCH(bool, answered);
  QFETCH(bool, secret);
  QFETCH(Bytes, text);
  QFETCH(Bytes, html);
  // Declared outside the if so that the owner keeps serving until the comparisons are done.
  std::unique_ptr<Owner> running;
  if (!owner.isEmpty()) {
    running = std::make_unique<Owner>(owner);
    QVERIFY2(running->ready(), "the test owner did not start");
  }
  const auto snapshot = ReadOnce(clipboard);
  QVERIFY2(snapshot, "no snapshot within 30 s");
  QCOMPARE(snapshot->answered, answered);
  QCOMPARE(snapshot->secret, secret);
  QCOMPARE(Shown(snapshot->text), Shown(text));
  QCOMPARE(Shown(snapshot->html), Shown(html));
}

void CheckHungOwnerLeavesGuiThreadRunning(PlatformClipboard& clipboard) {
  Owner hung({"--ignore", "all", Offer("UTF8_STRING", "kot")});
  QVERIFY(hung.ready());
  int ticks = 0;
  qint64 elapsed = 0;
  // A 10 ms timer can fire about 90 times in the shortest accepted wait of 900 ms; asking for only
  // 20 leaves room for a busy machine.
  const auto snapshot = ReadOnce(clipboard, &ticks, &elapsed);
  QVERIFY2(snapshot, "no snapshot within 30 s");
  QVERIFY(!snapshot->answered);
  // Given up on after the time limit, and not much later.
  QVERIFY2(elapsed >= 900 && elapsed < 2500,
           qPrintable(QString("%1 ms").arg(elapsed)));
  // A free GUI thread ticks all along.
  QVERIFY2(ticks >= 20, qPrintable(QString("%1 ticks").arg(ticks)));
}

void CheckNewOwnerIsSignalled(PlatformClipboard& clipboard) {
  // Set up before the owner starts. The wait() below counts only signals that arrive while it
  // runs, not those already recorded.
  QSignalSpy changed(&clipboard, &PlatformClipboard::changed);
  Owner owner({Offer("UTF8_STRING", "kot")});
  QVERIFY(owner.ready());
  QVERIFY(changed.wait(5000));
  QVERIFY(!clipboard.holdsOwnCopy());
}

// Adds whole lines until the size is reached, so the result may run slightly over: at 40 bytes a
// line, 1 MB (1048576 bytes) takes 26215 lines, or 1048600 bytes.
QByteArray BigText(qsizetype megabytes) {
  QByteArray text;
  const QByteArray line = "To jest tekst o kocie i psie w domu. \xff\xfe\n";
  text.reserve(megabytes << 20);
  while (text.size() < (megabytes << 20)) text += line;
  return text;
}

void CheckReadsWhole(PlatformClipboard& clipboard, const QByteArray& text) {
  std::optional<ClipboardSnapshot> snapshot;
  // The owner may not have taken the clipboard yet, so other content is read again after 100 ms,
  // up to 200 times. Length alone ends the loop; the bytes are compared afterwards.
  for (int attempt = 0; attempt < 200; ++attempt) {
    snapshot = ReadOnce(clipboard);
    QVERIFY2(snapshot, "no snapshot within 30 s");
    if (snapshot->text && snapshot->text->size() == text.size()) break;
    QTest::qWait(100);
  }
  QVERIFY(snapshot->answered);
  QVERIFY2(snapshot->text, "the owner never owned the clipboard");
  QCOMPARE(snapshot->text->size(), text.size());
  QVERIFY(*snapshot->text == text);
}

void AddWrittenContent() {
  QTest::addColumn<Bytes>("text");
  QTest::addColumn<Bytes>("html");
  QTest::newRow("converted text") << Bytes{"kot i&nbsp;pies"} << Bytes{};
  QTest::newRow("text and its HTML")
      << Bytes{"kot i&nbsp;pies"} << Bytes{"<b>kot</b> i&nbsp;pies"};
  // The bytes ff and fe never occur in UTF-8, so a detour through QString would replace them.
  QTest::newRow("bytes that are not UTF-8 stay as they were")
      << Bytes{"i&nbsp;\xff\xfe"} << Bytes{};
}

void AddKeptRules() {
  QTest::addColumn<QStringList>("owner");
  QTest::addColumn<bool>("answered");
  QTest::addColumn<QStringList>("kept");
  // The length 16 is needed for the zero bytes: 8 of signature, 4 of chunk length and 4 of IHDR.
  const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const QString text = Offer("UTF8_STRING", "i w obrazek");
  QTest::newRow("picture beside the text kept as it came")
      << QStringList{text, Offer("image/png", png)} << true
      << QStringList{Offer("image/png", png)};
  QTest::newRow("files beside their names kept as they came")
      << QStringList{text, Offer("text/uri-list", "file:///tmp/a\r\n"),
                     Offer("x-special/gnome-copied-files",
                           "copy\nfile:///tmp/a")}
      << true
      << QStringList{
             Offer("text/uri-list", "file:///tmp/a\r\n"),
             Offer("x-special/gnome-copied-files", "copy\nfile:///tmp/a")};
  // These are further forms of the same text, so kept stays empty although the read is answered.
  QTest::newRow("a word processor's rich forms of the text left out")
      << QStringList{Offer("text/html", "<p>i kot</p>"),
                     Offer("text/plain", "i kot"),
                     Offer("text/rtf", "{\\rtf1 i kot}"),
                     Offer("text/richtext", "i kot"),
                     Offer("application/x-openoffice-embed-source-xml;"
                           "windows_formatname=\"Star Embed Source (XML)\"",
                           "PK\x03\x04")}
      << true << QStringList{};
  QTest::newRow("X11's own targets left out")
      << QStringList{text, Offer("TIMESTAMP", "\x01\x02\x03\x04")} << true
      << QStringList{};
  QTest::newRow("picture alone: nothing read beside no text")
      << QStringList{Offer("image/png", png)} << true << QStringList{};
  // A flavour to be kept must arrive once offered, whereas HTML that never comes is merely
  // dropped.
  QTest::newRow("picture that never comes: not answered")
      << QStringList{"--ignore", "image/png", text, Offer("image/png", png)}
      << false << QStringList{};
}

void CheckKept(PlatformClipboard& clipboard) {
  QFETCH(QStringList, owner);
  QFETCH(bool, answered);
  QFETCH(QStringList, kept);
  Owner running(owner);
  QVERIFY2(running.ready(), "the test owner did not start");
  const auto snapshot = ReadOnce(clipboard);
  QVERIFY2(snapshot, "no snapshot within 30 s");
  QCOMPARE(snapshot->answered, answered);
  // Puts the flavours back into the owner's type=hex form, so type, bytes and order are compared
  // at once.
  QStringList got;
  for (const KeptFlavour& flavour : snapshot->kept)
    got << Offer(flavour.type.constData(), flavour.bytes);
  QCOMPARE(got, kept);
}

namespace {

// A line such as "VmRSS: 123456 kB" gives 123456 / 1024 = 120. Where the file cannot be read both
// measurements are -1, their difference is 0, and the memory check has no say.
qint64 ResidentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // Reads until a line comes back empty, as files in /proc report a size of 0 and atEnd() would be
  // true at once.
  for (QByteArray line = status.readLine(); !line.isEmpty();
       line = status.readLine())
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
  return -1;
}

}  // namespace

void CheckReadPastTheLimitIsAbandoned(PlatformClipboard& clipboard,
                                      const QStringList& arguments) {
  Owner owner(arguments);
  QVERIFY(owner.ready());
  // Taken before the read, so that memory already in use does not count towards the 32 MB allowed.
  const qint64 before = ResidentMb();
  const auto snapshot = ReadOnce(clipboard);
  QVERIFY2(snapshot, "no snapshot within 30 s");
  // Going past the limit counts as answered, unlike an owner that stays silent; both flavours are
  // simply absent.
  QVERIFY(snapshot->answered);
  QCOMPARE(Shown(snapshot->text), Shown(std::nullopt));
  QCOMPARE(Shown(snapshot->html), Shown(std::nullopt));
  // What was read goes back.
  const qint64 after = ResidentMb();
  QVERIFY2(after - before < 32,
           qPrintable(QString("%1 MB, then %2 MB").arg(before).arg(after)));
  // Reads go on as before.
  Owner next({Offer("UTF8_STRING", "kot")});
  // The first owner is still running here, so the new one takes the clipboard over from it.
  QVERIFY(next.ready());
  const auto again = ReadOnce(clipboard);
  QVERIFY(again && again->text);
  QCOMPARE(*again->text, QByteArray("kot"));
}
