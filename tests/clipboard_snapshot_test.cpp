// What a snapshot takes from Qt's clipboard content, and what it gives back.
#include "clipboard_snapshot.h"

#include <QMimeData>
#include <QTest>
#include <memory>

using Bytes = std::optional<QByteArray>;
// Lets QtTest keep an optional array in a data column and fetch it again.
Q_DECLARE_METATYPE(Bytes)

namespace {

// For failure messages: an absent flavour and an empty one differ.
QByteArray Shown(const Bytes& bytes) {
  // The quotes show an empty flavour as a pair of quotes, apart from the bare word for an absent
  // one.
  return bytes ? "\"" + *bytes + "\"" : QByteArray("none");
}

}  // namespace

// Both directions are tested on QMimeData objects alone, without a clipboard: first what is taken
// from given formats, then that written content is read back unchanged.
class ClipboardSnapshotTest : public QObject {
  Q_OBJECT

 private slots:
  void fromMimeData_data() {
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QList<QByteArray>>("values");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    QTest::newRow("nothing offered")
        << QStringList{} << QList<QByteArray>{} << false << Bytes{} << Bytes{};
    // The byte 0xFF is never valid in UTF-8, so the row fails if the text is decoded on its way.
    // The differing value under the plain name shows which of the two formats wins.
    QTest::newRow("the charset-marked text, byte for byte")
        << QStringList{"text/plain;charset=utf-8", "text/plain"}
        << QList<QByteArray>{"kot \xff i", "other"} << false
        << Bytes{"kot \xff i"} << Bytes{};
    QTest::newRow("plain text as Qt gives it")
        << QStringList{"text/plain"} << QList<QByteArray>{"zażółć i kot"}
        << false << Bytes{"zażółć i kot"} << Bytes{};
    // EF BF BD is U+FFFD in UTF-8, the mark a decoder leaves for bytes it could not read. The
    // original bytes are lost by then, so no text is expected at all, rather than a damaged one.
    QTest::newRow("plain text Qt decoded with a U+FFFD is left out")
        << QStringList{"text/plain"} << QList<QByteArray>{"kot \xEF\xBF\xBD i"}
        << false << Bytes{} << Bytes{};
    QTest::newRow("HTML beside the text")
        << QStringList{"text/plain", "text/html"}
        << QList<QByteArray>{"i kot", "<b>i</b> kot"} << false << Bytes{"i kot"}
        << Bytes{"<b>i</b> kot"};
    QTest::newRow("secret hint: nothing else is taken")
        << QStringList{"x-kde-passwordManagerHint", "text/plain"}
        << QList<QByteArray>{"secret", "hasło"} << true << Bytes{} << Bytes{};
    // The value of the hint decides, not its presence.
    QTest::newRow("another hint than secret: the text is taken")
        << QStringList{"x-kde-passwordManagerHint", "text/plain"}
        << QList<QByteArray>{"other", "i kot"} << false << Bytes{"i kot"}
        << Bytes{};
  }

  // Formats and values are paired by index, so a row needs a value for each format. The snapshot
  // must count as answered in every row, even when nothing was offered.
  void fromMimeData() {
    QFETCH(QStringList, formats);
    QFETCH(QList<QByteArray>, values);
    QFETCH(bool, secret);
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    QMimeData data;
    for (qsizetype i = 0; i < formats.size(); ++i)
      data.setData(formats[i], values[i]);
    const ClipboardSnapshot snapshot = FromMimeData(&data);
    QVERIFY(snapshot.answered);
    QCOMPARE(snapshot.secret, secret);
    QCOMPARE(Shown(snapshot.text), Shown(text));
    QCOMPARE(Shown(snapshot.html), Shown(html));
  }

  void toMimeData_data() {
    QTest::addColumn<Bytes>("text");
    QTest::addColumn<Bytes>("html");
    QTest::newRow("text under both its names")
        << Bytes{"i&nbsp;kot"} << Bytes{};
    // The length is given because the text holds a NUL, at which the array would otherwise end.
    QTest::newRow("bytes that are not UTF-8 kept")
        << Bytes{QByteArray("\xff\xfe i&nbsp;\0kot", 15)} << Bytes{};
    QTest::newRow("HTML beside the text")
        << Bytes{"i&nbsp;kot"} << Bytes{"<b>i</b>&nbsp;kot"};
    QTest::newRow("HTML alone") << Bytes{} << Bytes{"<b>i</b>&nbsp;kot"};
  }

  // What is written comes back as it was, and only what was written.
  void toMimeData() {
    QFETCH(Bytes, text);
    QFETCH(Bytes, html);
    ClipboardSnapshot written;
    written.text = text;
    written.html = html;
    // ToMimeData() returns a plain pointer that the caller must delete.
    const std::unique_ptr<QMimeData> data(ToMimeData(written));
    QStringList formats;
    if (text)
      formats << "text/plain"
              << "text/plain;charset=utf-8";
    if (html) formats << "text/html";
    // The lists are compared in order: the plain name, the charset-marked one, then HTML. A format
    // too many fails as well, so HTML alone must not bring an empty text along.
    QCOMPARE(data->formats(), formats);
    if (text) {
      QCOMPARE(data->data("text/plain"), *text);
      QCOMPARE(data->data("text/plain;charset=utf-8"), *text);
    }
    // Bytes that are not UTF-8 survive this way back because the charset-marked format is read in
    // preference to the plain one.
    const ClipboardSnapshot read = FromMimeData(data.get());
    QCOMPARE(Shown(read.text), Shown(text));
    QCOMPARE(Shown(read.html), Shown(html));
  }
};

// QMimeData needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(ClipboardSnapshotTest)
#include "clipboard_snapshot_test.moc"
