#include "clipboard_snapshot.h"

#include <QMimeData>

#include "kept_flavours.h"

namespace {

const char* const kReplacementCharacter = "\xEF\xBF\xBD";

// Serves every flavour's bytes as they were put in: QMimeData itself would
// read a URI list as URLs and give them back in its own spelling.
class BytesMimeData : public QMimeData {
 public:
  void Put(const QString& format, const QByteArray& bytes) {
    flavours_.append({format, bytes});
  }

  QStringList formats() const override {
    QStringList names;
    for (const auto& [format, bytes] : flavours_) names << format;
    return names;
  }
  bool hasFormat(const QString& format) const override {
    return formats().contains(format);
  }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    for (const auto& [name, bytes] : flavours_)
      if (name == format) return bytes;
    return {};
  }

 private:
  QList<QPair<QString, QByteArray>> flavours_;
};

}  // namespace

QMimeData* ToMimeData(const ClipboardSnapshot& snapshot) {
  auto* data = new BytesMimeData;
  if (snapshot.text) {
    data->Put(mime::kPlainText, *snapshot.text);
    data->Put(mime::kUtf8Text, *snapshot.text);
  }
  if (snapshot.html) data->Put(mime::kHtml, *snapshot.html);
  for (const KeptFlavour& flavour : snapshot.kept)
    data->Put(QString::fromLatin1(flavour.type), flavour.bytes);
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
  if (!snapshot.text && !snapshot.html) return snapshot;
  for (const QString& format : data->formats()) {
    const QByteArray type = format.toLatin1();
    if (KeptAsItCame(type)) snapshot.kept.append({type, data->data(format)});
  }
  return snapshot;
}
