#include "backends.h"

#include <QStringList>

#include "qt_platform_clipboard.h"
#include "wayland/data_control_platform_clipboard.h"
#include "x11/xcb_platform_clipboard.h"

namespace {

// Gives nullptr where the backend does not serve the session, and then in
// *failure why, unless the session is not of its kind at all.
using Backend = std::unique_ptr<PlatformClipboard> (*)(
    const DisplaySession& session, QString* failure);

// In the order they are tried. A new platform's backend is one more line
// here.
constexpr Backend kBackends[] = {
    &DataControlPlatformClipboard::Create,
    &XcbPlatformClipboard::Create,
};

}  // namespace

std::unique_ptr<PlatformClipboard> CreatePlatformClipboard(
    const DisplaySession& session, QString* choice) {
  std::unique_ptr<PlatformClipboard> chosen;
  QStringList passed_over;
  for (const Backend create : kBackends) {
    QString failure;
    chosen = create(session, &failure);
    if (chosen) break;
    if (!failure.isEmpty()) passed_over.append(failure);
  }
  if (!chosen) chosen = std::make_unique<QtPlatformClipboard>();
  *choice = chosen->description();
  if (!passed_over.isEmpty())
    *choice +=
        QStringLiteral(" (%1)").arg(passed_over.join(QStringLiteral("; ")));
  return chosen;
}
