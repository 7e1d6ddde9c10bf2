// The box that holds the joined line and carries the result to the
// clipboard. It is never shown, so it keeps its text as UTF-8.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

class ClipboardEdit : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // One join step on the text in place, so that joining many lines stays
  // linear.
  void joinLine(std::string_view line);
  void selectAll() { selected_ = true; }
  // Puts the selected text on the clipboard as plain text.
  void copy() const;

 private:
  std::string text_;
  bool selected_ = false;
};
