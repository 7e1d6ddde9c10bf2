/*
 * Serves the kept content from a session of its own: it connects, writes, reports ownership, then
 * waits until the session is stopped or ends.
 */
#include "data_control_keeper.h"

#include <cstdio>

#include "data_control_session.h"

bool KeepOverDataControl(const ClipboardSnapshot& content,
                         const QByteArray& display,
                         const std::function<void()>& owned) {
  // The selection that stood before ours is reported first; only a later
  // one ends the keeping.
  bool kept = false;
  // Null while Connect runs; a change reported then finds kept false and does not touch it.
  detail::DataControlSession* session = nullptr;
  QString failure;
  const auto connected = detail::DataControlSession::Connect(
      display,
      [&](bool ours) {
        if (kept && !ours) session->Stop();
      },
      &failure);
  if (!connected) {
    std::fprintf(stderr, "lumvik-clipboard-keeper: %s\n", qPrintable(failure));
    return false;
  }
  session = connected.get();
  if (!session->Write(content, false) || !session->HoldsOwnCopy()) {
    std::fputs(
        "lumvik-clipboard-keeper: the compositor did not take the "
        "selection\n",
        stderr);
    return false;
  }
  kept = true;
  owned();
  // Each turn only waits for the next wake-up; false ends the keeping.
  while (session->WaitForWake()) {
  }
  return true;
}
