/*
 * Both directions pass explicit lengths, so embedded zero bytes survive.
 */
#include "utf8_text.h"

std::string_view AsUtf8(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QByteArray ToByteArray(std::string_view text) {
  // Deep copy, so the result outlives the view.
  return {text.data(), static_cast<qsizetype>(text.size())};
}
