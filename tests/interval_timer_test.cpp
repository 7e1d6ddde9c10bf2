// The form's timer: setters that ignore the value it already has.
#include "interval_timer.h"

#include <QTest>

class IntervalTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void rules_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("fromMs");
    QTest::addColumn<int>("toMs");
    // After 400 ms of a 1000 ms countdown, the changes (an interval in ms,
    // or on or off), then the time left.
    QTest::newRow("same interval restarts nothing")
        << "1000" << true << 0 << 650;
    QTest::newRow("same enabled flag restarts nothing")
        << "on" << true << 0 << 650;
    QTest::newRow("new interval restarts countdown")
        << "2000" << true << 1900 << 2000;
    QTest::newRow("off stops countdown") << "off" << false << -1 << -1;
    QTest::newRow("off then on starts full interval")
        << "off on" << true << 950 << 1000;
  }

  void rules() {
    QFETCH(QString, change);
    QFETCH(bool, enabled);
    QFETCH(int, fromMs);
    QFETCH(int, toMs);
    IntervalTimer timer;
    QTest::qWait(400);
    for (const QString& step : change.split(' ')) {
      if (step == "on")
        timer.setEnabled(true);
      else if (step == "off")
        timer.setEnabled(false);
      else
        timer.setInterval(step.toInt());
    }
    QCOMPARE(timer.isEnabled(), enabled);
    const int left = timer.remainingTime();
    QVERIFY2(left >= fromMs && left <= toMs, qPrintable(QString::number(left)));
  }
};

QTEST_GUILESS_MAIN(IntervalTimerTest)
#include "interval_timer_test.moc"
