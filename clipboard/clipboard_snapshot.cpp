#include "clipboard_snapshot.h"

#include <QMimeData>

namespace {

const char* const kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

QMimeData* ToMimeData(const ClipboardSnapshot& snapshot) {
  auto* data = new QMimeData;
  if (snapshot.text) {
    data->setData(mime::kPlainText, *snapshot.text);
    data->setData(mime::kUtf8Text, *snapshot.text);
  }
  if (snapshot.html) data->setData(mime::kHtml, *snapshot.html);
  return data;
}

ClipboardSnapshot FromMimeData(const QMimeData* data) {
  ClipboardSnapshot snapshot;
  if (data == nullptr) return snapshot;
  if (data->hasFormat(mime::kSecretHint) &&
      data->data(mime::kSecretHint) == "secret") {
    snapshot.secret = true;
    return snapshot;
  }
  // Raw bytes where the owner gave UTF-8, so that nothing is re-encoded.
  if (data->hasFormat(mime::kUtf8Text)) {
    snapshot.text = data->data(mime::kUtf8Text);
  } else if (data->hasText()) {
    // Qt may have decoded the text on the way: a U+FFFD can stand for bytes
    // that were not UTF-8, and writing it back would lose them.
    QByteArray text = data->data(mime::kPlainText);
    if (!text.contains(kReplacementCharacter)) snapshot.text = std::move(text);
  }
  if (data->hasFormat(mime::kHtml)) snapshot.html = data->data(mime::kHtml);
  return snapshot;
}
