#include "tray_tool_tip.h"

namespace {

// Polish counts take one of three forms: 1 tekst; 2-4, 22-24, ... teksty,
// but 12-14 tekstów; every other count tekstów.
QString Texts(int count) {
  const int ones = count % 10;
  const int tens = count % 100;
  if (count == 1) return QStringLiteral("1 tekst");
  if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
    return QStringLiteral("%1 teksty").arg(count);
  return QStringLiteral("%1 tekstów").arg(count);
}

}  // namespace

QString TrayToolTip(bool on, int converted) {
  return (on ? QStringLiteral("Lumvik: Pracuję...")
             : QStringLiteral("Lumvik: wyłączony")) +
         QStringLiteral("\nOd uruchomienia przekształcono ") + Texts(converted);
}
