// The main window: two buttons, a status label, the instructions, the hidden
// clipboard work area and the one-second timer of the conversion cycle.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <memory>

#include "interval_timer.h"
#include "platform_clipboard.h"
#include "ui_unit1.h"

class Clipboard;

class TForm1 : public QWidget, private Ui::TForm1 {
  Q_OBJECT

 public:
  // platform: the clipboard's backend for the session the program runs in.
  explicit TForm1(std::unique_ptr<PlatformClipboard> platform,
                  QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate(QObject* Sender);
  void FormResize(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void Timer1Timer(QObject* Sender);
  void SpeedButton2Click(QObject* Sender);
  void SpeedButton1Click(QObject* Sender);

  // Whether the switch is on: the window converts the clipboard.
  bool IsOn() const { return on_; }

  // For the program's entry: the switch turned on from the command line;
  // the warning, at the window's foot, that this platform hides the
  // clipboard from a window in the background; and, at the end, our last
  // copy kept pasteable (this may wait a few seconds for the keeper).
  void SwitchOn();
  void WarnClipboardUnwatched();
  void KeepClipboardAfterExit();
  // Restores the window from the taskbar and brings it to the front.
  void ShowInFront();

 signals:
  void switched(bool on);
  // A text on the clipboard was replaced by its conversion.
  void converted();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The tick's work between its timer steps: the switch test, then, while
  // on, the paste, whose text arrives in ConvertPasted.
  void ConvertClipboard();
  // Converts the pasted text, and its HTML where it has one, and copies
  // the results back, unless the switch went off while the clipboard was
  // read.
  void ConvertPasted(const ClipboardSnapshot& pasted);
  // The switch with its captions: the button's and the status line's.
  void SetOn(bool on);

  IntervalTimer* Timer1;
  Clipboard* clipboard_;
  bool on_ = false;
};
