#include "clipboard_memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "utf8_text.h"

namespace {

// Password managers mark what they copy so that nobody stores or rewrites it.
bool IsSecret(const QMimeData& data) {
  const QString hint = QStringLiteral("x-kde-passwordManagerHint");
  return data.hasFormat(hint) && data.data(hint) == "secret";
}

}  // namespace

void ClipboardMemo::clear() {
  text_.clear();
  lines_.clear();
}

void ClipboardMemo::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText() || IsSecret(*data)) return;
  text_ += ToUtf8(data->text());
  lines_ = lumvik::SplitLines(text_);
}
