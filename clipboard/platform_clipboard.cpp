/*
 * Delivers the signals and calls queued to this object, leaving its other posted events in the
 * queue.
 */
#include "platform_clipboard.h"

#include <QCoreApplication>
#include <QEvent>

void PlatformClipboard::deliverPendingChanges() {
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
