#include "clipboard_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalBlocker>

#include "conversion.h"
#include "utf8_text.h"

void ClipboardEdit::setText(std::string text) {
  text_ = std::move(text);
  selected_ = false;
}

void ClipboardEdit::joinLine(std::string_view line) {
  lumvik::JoinStep(text_, line);
  selected_ = false;
}

void ClipboardEdit::copy() const {
  if (!selected_ || text_.empty()) return;
  // Where the platform reports our own copy at once, nobody hears of it: the
  // window converts only what other programs copy.
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QSignalBlocker quiet(clipboard);
  clipboard->setText(FromUtf8(text_));
}
