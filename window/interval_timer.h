// A timer whose setters ignore the value it already has: setting the same
// interval or enabled flag restarts nothing. Turning it off stops the
// countdown; turning it on starts a full interval. Ticks come through the
// event loop.
#pragma once

#include <QObject>
#include <QTimer>

class IntervalTimer : public QObject {
  Q_OBJECT
  Q_PROPERTY(int interval READ interval WRITE setInterval)
  Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)

 public:
  explicit IntervalTimer(QObject* parent = nullptr);

  int interval() const { return interval_; }
  void setInterval(int milliseconds);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Milliseconds until the next tick; -1 while off.
  int remainingTime() const { return timer_.remainingTime(); }

 signals:
  void tick();

 private:
  void restart();

  QTimer timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};
