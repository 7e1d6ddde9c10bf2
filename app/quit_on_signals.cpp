/*
 * Brings a signal into the event loop through a pipe: the handler writes to one end, and a
 * notifier on the other end quits the loop. The handler does no more because little else may be
 * called inside a signal.
 */
#include "quit_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

Q_LOGGING_CATEGORY(lcSignals, "lumvik.signals")

namespace {

// The handler only writes a byte here; the event loop reads it.
int signalled = -1;

void Signalled(int) {
  // write may change errno under the code that was interrupted.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalled, &byte, 1);
  errno = saved;
}

}  // namespace

void QuitOnSignals() {
  int ends[2];
  // Non-blocking, so that a full pipe cannot hang the handler and the draining loop ends once the
  // pipe is empty.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    qCWarning(lcSignals) << "signals end the program at once, without "
                            "keeping the clipboard: pipe:"
                         << std::strerror(errno);
    return;
  }
  // Set before the handlers are installed, which write to it.
  signalled = ends[1];
  auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [ends] {
    char bytes[16];
    while (read(ends[0], bytes, sizeof bytes) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = Signalled;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 &&
        before.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &action, nullptr);
  }
}
