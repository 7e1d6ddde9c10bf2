// What one read of the clipboard found, the names of the flavours Lumvik
// reads and writes, and the one conversion between a snapshot and Qt's
// QMimeData.
#pragma once

#include <QByteArray>
#include <optional>

class QMimeData;

namespace mime {
// The plain text as Qt offers it (and as UTF8_STRING on X11), and the same
// bytes under their charset-marked name.
inline constexpr char kPlainText[] = "text/plain";
inline constexpr char kUtf8Text[] = "text/plain;charset=utf-8";
inline constexpr char kHtml[] = "text/html";
// A password manager marks its copies with the value "secret".
inline constexpr char kSecretHint[] = "x-kde-passwordManagerHint";
}  // namespace mime

struct ClipboardSnapshot {
  // False when the owner did not answer in time (or the read failed): then
  // nothing else here is valid and the clipboard must be left alone.
  bool answered = true;
  // The owner marks the content secret (x-kde-passwordManagerHint=secret).
  bool secret = false;
  // The plain text as the owner sent it: UTF-8 when the owner said so, but
  // not necessarily valid UTF-8. Empty when the clipboard holds no text.
  std::optional<QByteArray> text;
  // text/html, when the owner offers it and sent it in time.
  std::optional<QByteArray> html;
};

// The text under both its names and the HTML, byte for byte; the caller owns
// the result.
QMimeData* ToMimeData(const ClipboardSnapshot& snapshot);
// What Qt's clipboard holds, as a snapshot; an empty one for nullptr.
ClipboardSnapshot FromMimeData(const QMimeData* data);
