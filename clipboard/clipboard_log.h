// Failures that the program lives with are logged, not dropped: the
// clipboard's logging category, and what a caught exception says.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcClipboard)

// Within a catch block: the message of the exception being handled.
QString CaughtCause();
