/*
 * Drives a QTimer from an interval and a flag; restart() applies each change, and construction
 * already starts it.
 */
#include "interval_timer.h"

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &IntervalTimer::tick);
  restart();
}

void IntervalTimer::setInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  restart();
}

void IntervalTimer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  restart();
}

// Zero would make a QTimer fire continuously; here it stops.
void IntervalTimer::restart() {
  if (enabled_ && interval_ > 0)
    timer_.start(interval_);
  else
    timer_.stop();
}
