// The clipboard's policy: when a read starts, which read is handed on, when
// a write goes ahead, and what is kept at the end. Against a backend the
// test plays, and Qt's own clipboard for the writes.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <optional>

#include "clipboard.h"
#include "fake_platform_clipboard.h"

namespace {

// Only CopyElsewhere() offers this format. Every copy in these tests is made by this one process,
// so the marker, not ownership, tells whether Qt's clipboard still holds the test's copy or one
// that Clipboard wrote over it.
const QString kMarker = QStringLiteral("application/x-lumvik-test-marker");

QClipboard* QtClipboard() { return QGuiApplication::clipboard(); }

// Another program's copy.
void CopyElsewhere(const QByteArray& text) {
  // setMimeData() takes ownership of the data, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), text);
  data->setData(kMarker, "1");
  QtClipboard()->setMimeData(data);
}

bool HoldsCopyElsewhere() {
  return QtClipboard()->mimeData()->hasFormat(kMarker);
}

// Lets the zero-delay timers and queued answers run.
void Settle() { QTest::qWait(20); }

}  // namespace

// Each test plays the backend through reader_: reads counts the reads begun, and the answer
// functions end an open read at the moment the test picks, so no real clipboard owner or time
// limit is needed. QtTest runs init() and cleanup() around every data row, so rows share no state
// but Qt's own clipboard.
class ClipboardPolicyTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Qt's clipboard belongs to the process and would carry content over from the row before. It
    // is cleared before the Clipboard exists, so that this change is not one of those the test
    // counts.
    QtClipboard()->clear();
    kept_.reset();
    auto fake = std::make_unique<FakePlatformClipboard>(&kept_);
    // Taken before the move, which leaves fake empty. The pointer does not own the backend and
    // must not be used once clipboard_ is reset.
    reader_ = fake.get();
    clipboard_ = std::make_unique<Clipboard>(std::move(fake));
    pasted_ =
        std::make_unique<QSignalSpy>(clipboard_.get(), &Clipboard::pasted);
    changed_ =
        std::make_unique<QSignalSpy>(clipboard_.get(), &Clipboard::changed);
  }

  // The spies go before the object they watch. A test may have reset clipboard_ itself, as
  // keptAfterExit() does; a second reset does nothing.
  void cleanup() {
    pasted_.reset();
    changed_.reset();
    clipboard_.reset();
  }

  void readOncePerChange_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<bool>("handedOn");
    QTest::newRow("a text is handed on")
        << QByteArray("kot i pies") << QByteArray() << false << true;
    QTest::newRow("HTML alone is handed on")
        << QByteArray() << QByteArray("<b>kot</b> i pies") << false << true;
    QTest::newRow("a secret is not")
        << QByteArray("hasło i sekret") << QByteArray("<b>hasło</b>") << true
        << false;
    QTest::newRow("no text nor HTML is not")
        << QByteArray() << QByteArray() << false << false;
  }

  // The count of pasted is checked right after the answer, with no event loop between, so handing
  // on must happen within the answer. A read that is not handed on still counts as the read of
  // that content: in all four rows the two further calls leave reads at 1, and only the change
  // brings it to 2.
  void readOncePerChange() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, html);
    QFETCH(bool, secret);
    QFETCH(bool, handedOn);
    clipboard_->paste();
    QCOMPARE(reader_->reads, 1);
    ClipboardSnapshot snapshot;
    snapshot.secret = secret;
    // A null array in a row means the flavour is absent, so the optional stays unset instead of
    // holding an empty text.
    if (!text.isNull()) snapshot.text = text;
    if (!html.isNull()) snapshot.html = html;
    reader_->answer(snapshot);
    QCOMPARE(pasted_->count(), handedOn ? 1 : 0);
    clipboard_->paste();
    clipboard_->paste();
    QCOMPARE(reader_->reads, 1);
    // A change is told at once, and read.
    emit reader_->changed();
    QVERIFY(changed_->wait(1000));
    clipboard_->paste();
    QCOMPARE(reader_->reads, 2);
  }

  // The first read is never answered and so stays open to the end; not even a reported change may
  // start another beside it.
  void noSecondReadWhileReading() {
    clipboard_->paste();
    emit reader_->changed();
    Settle();
    clipboard_->paste();
    QCOMPARE(reader_->reads, 1);
  }

  // No event loop runs between the five signals, which makes them one burst. Counting after
  // Settle() would also show a second signal that came late.
  void burstOfChangesToldOnce() {
    for (int i = 0; i < 5; ++i) emit reader_->changed();
    Settle();
    QCOMPARE(changed_->count(), 1);
  }

  void ownCopyNotReadAgain_data() {
    QTest::addColumn<int>("echoes");
    // Besides the change that Qt reports at once, the backend may report
    // our copy again later, once or in a burst.
    QTest::newRow("own copy reported at once") << 0;
    QTest::newRow("own copy reported again later") << 1;
    QTest::newRow("own copy reported in a burst") << 3;
  }

  // The only read is the one before the copy. With three echoes, for example, the two calls at the
  // end must still leave reads at 1, for the content is our own.
  void ownCopyNotReadAgain() {
    QFETCH(int, echoes);
    clipboard_->paste();
    reader_->answerText("kot i pies");
    clipboard_->copy(QByteArray("kot i&nbsp;pies"), std::nullopt);
    QCOMPARE(QtClipboard()->text(), QStringLiteral("kot i&nbsp;pies"));
    for (int i = 0; i < echoes; ++i) emit reader_->changed();
    Settle();
    clipboard_->paste();
    clipboard_->paste();
    QCOMPARE(reader_->reads, 1);
  }

  void staleReadNotWritten_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("change reported while reading") << "change";
    QTest::newRow("new copy while reading") << "copy";
    QTest::newRow("change not yet delivered at the write") << "queued change";
  }

  // An answer arrives for content that is no longer the newest. Either the read is not handed on
  // or the write is held back; the test asks only that the marker survives and that the next
  // paste() starts read number 2.
  void staleReadNotWritten() {
    QFETCH(QString, meanwhile);
    // As the window does: what is handed on is converted and written back.
    connect(clipboard_.get(), &Clipboard::pasted, this,
            [this](const ClipboardSnapshot& snapshot) {
              // Runs inside answerText(), so the copy is tried before the answer returns. Every
              // answer in this test has a text, which the dereference relies on.
              clipboard_->copy(*snapshot.text + " (converted)", std::nullopt);
            });
    CopyElsewhere("stara i treść");
    clipboard_->paste();
    if (meanwhile == "change") {
      emit reader_->changed();
      Settle();
    } else if (meanwhile == "copy") {
      CopyElsewhere("nowa i treść");
      Settle();
    } else {
      // The backend saw a new owner while the text was converted; its
      // signal still waits in the event queue when the write comes.
      reader_->changeQueued();
    }
    // Nothing may run the event loop between changeQueued() and this answer: the waiting signal
    // would be delivered first, and the row would test the same as "change".
    reader_->answerText("stara i treść");
    Settle();
    QVERIFY2(HoldsCopyElsewhere(),
             "an older read was written over a newer clipboard");
    // The newer content is told and read at once.
    QVERIFY(changed_->count() >= 1);
    clipboard_->paste();
    QCOMPARE(reader_->reads, 2);
  }

  void timedOutReadWaits_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("readsAfter");
    QTest::newRow("looks right after do not ask again") << "looks" << 1;
    QTest::newRow("a change asks again at once") << "change" << 2;
    QTest::newRow("a look after the back-off asks again") << "back-off" << 2;
    QTest::newRow("a second time-out waits twice as long")
        << "back-off twice" << 2;
  }

  // Each row starts with one read that timed out, and a second read may begin only after a change
  // or once 2000 ms have passed. In "back-off twice" that second read times out too, and 2100 ms
  // later the doubled pause of 4000 ms still holds, so reads stays at 2.
  void timedOutReadWaits() {
    QFETCH(QString, then);
    QFETCH(int, readsAfter);
    // Left alone, but not in silence.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("did not answer.* for 2000 ms$"));
    clipboard_->paste();
    reader_->answerUnanswered();
    if (then == "change") {
      emit reader_->changed();
      Settle();
    } else if (then.startsWith("back-off")) {
      QTest::qWait(2100);
      clipboard_->paste();
    }
    if (then == "back-off twice") {
      // An expected message that never comes fails the test, so this also checks that the pause
      // was doubled. It must be set before the answer that logs it.
      QTest::ignoreMessage(QtWarningMsg,
                           QRegularExpression("did not answer.* for 4000 ms$"));
      reader_->answerUnanswered();
      QTest::qWait(2100);
    }
    // In the "change" row the first of these calls starts the second read, and the other two find
    // it open.
    for (int i = 0; i < 3; ++i) clipboard_->paste();
    QCOMPARE(reader_->reads, readsAfter);
  }

  // The fake counts the failed read as well. Were it still taken for open after the exception, the
  // second paste() would start nothing and reads would stay at 1.
  void readThatThrowsLeavesNoReadOpen() {
    reader_->failNextRead = true;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, clipboard_->paste());
    clipboard_->paste();
    QCOMPARE(reader_->reads, 2);
  }

  void keptAfterExit_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("our copy kept when we end owning it")
        << "keep" << QByteArray("kot i&nbsp;pies");
    QTest::newRow("nothing kept when another program owns it")
        << "taken away, keep" << QByteArray();
    QTest::newRow("nothing kept without the call at the end")
        << "destroy" << QByteArray();
  }

  // The row's word is matched by its start and its end: "taken away, keep" does both steps in that
  // order, and "destroy" does neither. The result is looked at after the Clipboard is gone, so
  // whatever its destructor does is covered too.
  void keptAfterExit() {
    QFETCH(QString, end);
    QFETCH(QByteArray, kept);
    clipboard_->paste();
    reader_->answerText("kot i pies");
    clipboard_->copy(QByteArray("kot i&nbsp;pies"), std::nullopt);
    if (end.startsWith("taken away")) CopyElsewhere("inny tekst");
    if (end.endsWith("keep")) clipboard_->keepAfterExit();
    clipboard_.reset();
    QCOMPARE(kept_.value_or(QByteArray()), kept);
  }

 private:
  // The fake holds a pointer to this, so it is declared before clipboard_: members are destroyed
  // in reverse order, and it must outlive the backend.
  std::optional<QByteArray> kept_;
  FakePlatformClipboard* reader_ = nullptr;
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<QSignalSpy> pasted_;
  std::unique_ptr<QSignalSpy> changed_;
};

// Qt's clipboard needs a GUI application, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(ClipboardPolicyTest)
#include "clipboard_policy_test.moc"
