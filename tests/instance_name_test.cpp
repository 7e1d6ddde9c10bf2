// The display names under which one Lumvik runs: every spelling of one X
// server gives one name.
#include "instance_name.h"

#include <QtTest>

// Checks that XDisplayName() brings a display string down to its host and display number: a
// screen, a unix prefix and leading zeros go, while a network host stays. QtTest runs the check
// once for each row, and the first column only names the row.
class InstanceNameTest : public QObject {
  Q_OBJECT

 private slots:
  void xDisplayName_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("name");
    const auto row = [](const char* rule, const char* display,
                        const char* name) {
      QTest::newRow(rule) << QByteArray(display) << QByteArray(name);
    };
    row("local display by number", ":151", ":151");
    row("unix: names the local socket", "unix:151", ":151");
    row("a screen is the same server", ":151.0", ":151");
    row("unix: with a screen", "unix:151.1", ":151");
    row("protocol named", "unix/:151", ":151");
    row("leading zero", ":0151", ":151");
    // Only the screen goes here. The result differs from ":151", so the two do not count as one
    // server.
    row("a host over the network stays apart", "localhost:151.0",
        "localhost:151");
    row("a remote host", "host.example:3.1", "host.example:3");
    row("no display name comes back as it is", "kot", "kot");
  }

  void xDisplayName() {
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, name);
    QCOMPARE(XDisplayName(display), name);
  }
};

QTEST_GUILESS_MAIN(InstanceNameTest)
#include "instance_name_test.moc"
