#include "single_instance.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

#include "x_display_name.h"

namespace {

// A first instance takes its lock a moment before it listens; a later start
// that finds the lock waits this long for the socket to answer.
constexpr int kAnswerTimeoutMs = 3000;

// A compositor's socket as libwayland-client finds it, one name for each:
// wayland-0 where none is given, and a name within XDG_RUNTIME_DIR however
// it is spelled.
QByteArray WaylandSocketName(const QByteArray& display) {
  if (display.isEmpty()) return QByteArrayLiteral("wayland-0");
  QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  while (runtime.endsWith('/')) runtime.chop(1);
  if (!runtime.isEmpty() && display.startsWith(runtime + '/'))
    return display.mid(runtime.size() + 1);
  return display;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent),
      path_(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
            u'/' + name),
      lock_(path_ + QStringLiteral(".lock")) {
  // Held for the program's whole life: only a dead holder makes it stale.
  lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::Begin(const QByteArray& request) {
  if (lock_.tryLock(0)) {
    Listen();
    return Start::First;
  }
  if (lock_.error() != QLockFile::LockFailedError) {
    // No lock can be had here at all: run, but alone in the dark.
    std::fprintf(stderr,
                 "lumvik: cannot write %s; a second start will not find this "
                 "one\n",
                 qPrintable(lock_.fileName()));
    return Start::First;
  }
  if (HandOver(request)) return Start::HandedOver;
  // The one that held the lock may have been on its way out.
  if (lock_.tryLock(0)) {
    Listen();
    return Start::First;
  }
  return Start::NoAnswer;
}

void SingleInstance::Listen() {
  // We hold the lock, so a socket left there belongs to a dead instance.
  QString why;
  if (!listener_.Listen(path_, &why)) {
    std::fprintf(stderr, "lumvik: a second start will not find this one: %s\n",
                 qPrintable(why));
    return;
  }
  connect(&listener_, &RequestListener::requested, this,
          &SingleInstance::requested);
}

bool SingleInstance::HandOver(const QByteArray& request) {
  const QDeadlineTimer deadline(kAnswerTimeoutMs);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (socket.waitForConnected(deadline.remainingTime())) {
      socket.write(request + '\n');
      QByteArray answer;
      while (!answer.endsWith('\n') &&
             socket.waitForReadyRead(deadline.remainingTime()))
        answer += socket.readAll();
      return answer == RequestListener::kAnswer;
    }
    QThread::msleep(50);
  }
  return false;
}

QString InstanceName(const DisplaySession& session) {
  QString name = session.qtPlatform + u'-';
  name +=
      QString::fromLocal8Bit(session.qtPlatform == QStringLiteral("xcb")
                                 ? XDisplayName(session.xDisplay)
                                 : WaylandSocketName(session.waylandDisplay));
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  return QStringLiteral("lumvik-") + name.replace(unsafe, QStringLiteral("_"));
}
