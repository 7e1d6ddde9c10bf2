// A label that takes the size of its text whenever the text is set.
#pragma once

#include <QLabel>

class AutoSizeLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  void setText(const QString& text);
};
