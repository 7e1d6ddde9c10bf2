/*
 * Resizes the label on each setText called through AutoSizeLabel itself.
 */
#include "auto_size_label.h"

void AutoSizeLabel::setText(const QString& text) {
  QLabel::setText(text);
  adjustSize();
}
