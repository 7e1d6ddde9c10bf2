/*
 * Defines the clipboard's logging category and turns the exception being handled into text.
 */
#include "clipboard_log.h"

#include <exception>

Q_LOGGING_CATEGORY(lcClipboard, "lumvik.clipboard")

QString CaughtCause() {
  try {
    // Rethrown only to find its type; with no exception being handled this would end the program.
    throw;
  } catch (const std::exception& error) {
    return QString::fromLocal8Bit(error.what());
  } catch (...) {
    return QStringLiteral("an unknown error");
  }
}
