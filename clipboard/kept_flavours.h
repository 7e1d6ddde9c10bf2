// Which of a copy's other flavours are offered again, byte for byte, beside
// the converted text and HTML.
#pragma once

#include <QByteArrayView>

// True for a flavour that holds no text: pictures and other media, files and
// URI lists, an application's own data. False for the text in any other
// form, which would paste the text unconverted (text/*, RTF, rich text,
// office and web-editor formats, X11's text targets), and for X11's own
// targets (TARGETS, TIMESTAMP, PIXMAP...), which are no MIME types. name is
// a MIME type, as X11 names its targets and Qt its formats.
bool KeptAsItCame(QByteArrayView name);
