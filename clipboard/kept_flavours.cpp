#include "kept_flavours.h"

#include <QByteArray>

namespace {

// Parts of application/ and other types' names that mark the text in a
// rich form: RTF, rich text, markup and data, the office and web editors'
// own, and Java's objects (a Java program pastes its String flavour before
// any text).
constexpr const char* kRichForms[] = {
    "rtf",
    "richtext",
    "rich-text",
    "html",
    "xml",
    "openoffice",
    "libreoffice",
    "opendocument",
    "officedocument",
    "msword",
    "vnd.ms-",
    "x-qt-windows-mime",
    "web-custom-data",
    "json",
    "x-java",
};

}  // namespace

bool KeptAsItCame(QByteArrayView name) {
  const QByteArray type = name.toByteArray().toLower();
  const qsizetype slash = type.indexOf('/');
  if (slash <= 0) return false;
  // Text of any kind names its charset or is text/*; a list of files or
  // links is no form of the copied text.
  if (type.contains("charset=")) return false;
  if (type.startsWith("text/")) return type == "text/uri-list";
  // Pictures and other media, whatever their names hold (image/svg+xml).
  for (const char* media : {"image/", "audio/", "video/"})
    if (type.startsWith(media)) return true;
  // Qt's own picture is served from the image/* flavours beside it.
  if (type == "application/x-qt-image") return false;
  for (const char* rich : kRichForms)
    if (type.contains(rich)) return false;
  return true;
}
