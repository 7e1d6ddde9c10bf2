// The box that takes in the clipboard's text and hands it out as lines.
// It is never shown, so it keeps the text as UTF-8 and lays nothing out:
// its lines are the text's own, split at LF, CRLF and a lone CR.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

#include "conversion.h"

class ClipboardMemo : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  void clear();
  // Inserts the clipboard's plain text. A clipboard without text, or one
  // whose owner marks it secret, leaves the box as it was.
  void paste();
  // The number of lines, leaving out one empty line after a final break.
  int lineCount() const { return static_cast<int>(lines_.size()); }
  std::string_view line(int index) const { return lines_.at(index); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  lumvik::Lines lines_;
};
