// Which flavours of a copy go back as they came beside the converted text,
// by the names real programs give them.
#include "kept_flavours.h"

#include <QtTest>

// Checks KeptAsItCame() against MIME types and X11 target names, one per row. Pictures, links and
// file lists are kept; text, rich text and office formats are not, since they would bring the
// copied words back unconverted beside the converted text.
class KeptFlavoursTest : public QObject {
  Q_OBJECT

 private slots:
  void keptAsItCame_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("kept");
    const auto row = [](const char* rule, const char* type, bool kept) {
      QTest::newRow(rule) << QByteArray(type) << kept;
    };
    row("a picture", "image/png", true);
    row("a picture in XML", "image/svg+xml", true);
    row("a list of links or files", "text/uri-list", true);
    row("a file manager's files", "x-special/gnome-copied-files", true);
    // The prefix does not decide: this chromium type is kept, while the web editor's chromium type
    // below is not.
    row("a browser's note of the page", "chromium/x-source-url", true);
    row("plain text", "text/plain", false);
    row("text with its charset", "text/plain;charset=utf-8", false);
    row("HTML, which is converted itself", "text/html", false);
    // Among the text/ types in these rows only text/uri-list is kept.
    row("any other text", "text/_moz_htmlcontext", false);
    row("RTF", "text/rtf", false);
    row("RTF as an application's", "application/rtf", false);
    row("rich text", "text/richtext", false);
    row("an office program's own",
        "application/x-openoffice-embed-source-xml;windows_formatname=\"Star "
        "Embed Source (XML)\"",
        false);
    row("an office document", "application/vnd.oasis.opendocument.text", false);
    row("a text editor's rich text", "application/x-gtk-text-buffer-rich-text",
        false);
    row("a web editor's own", "chromium/x-web-custom-data", false);
    row("a Java String",
        "application/x-java-serialized-object; class=java.lang.String", false);
    row("Qt's own picture, served from the others", "application/x-qt-image",
        false);
    // Names without a slash are X11 targets and not MIME types; none of these is kept, not even
    // the picture target PIXMAP.
    row("an X11 text target", "UTF8_STRING", false);
    row("an X11 target of its own", "TIMESTAMP", false);
    row("an X11 resource", "PIXMAP", false);
  }

  void keptAsItCame() {
    QFETCH(QByteArray, type);
    QFETCH(bool, kept);
    QCOMPARE(KeptAsItCame(type), kept);
  }
};

QTEST_GUILESS_MAIN(KeptFlavoursTest)
#include "kept_flavours_test.moc"
