// The main window: two buttons, a status label, the instructions, the hidden
// clipboard work area and the one-second timer of the conversion cycle.
#pragma once

#include <QWidget>

#include "interval_timer.h"
#include "ui_unit1.h"

class TForm1 : public QWidget, private Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate(QObject* Sender);
  void FormResize(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Timer1Timer(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);

  // For the program's entry: the switch turned on from the command line, and
  // the warning, at the window's foot, that this platform hides the
  // clipboard from a window in the background.
  void SwitchOn();
  void WarnClipboardUnwatched();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The tick's work between its timer steps: the switch test, then, while
  // on, paste, join, convert and copy.
  void ConvertClipboard();
  void ClipboardChanged();

  IntervalTimer* Timer1;
};
