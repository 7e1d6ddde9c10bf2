#include "single_instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kRequestLimit = 64;
// A first instance takes its lock a moment before it listens; a later start
// that finds the lock waits this long for the socket to answer.
constexpr int kAnswerTimeoutMs = 3000;
const QByteArray kAnswer = "ok\n";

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
  return HandOver(request) ? Start::HandedOver : Start::NoAnswer;
}

void SingleInstance::Listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket left there belongs to a dead instance.
  QLocalServer::removeServer(path_);
  if (!server_->listen(path_)) {
    std::fprintf(stderr, "lumvik: a second start will not find this one: %s\n",
                 qPrintable(server_->errorString()));
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket,
            &QLocalSocket::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kRequestLimit) socket->abort();
        return;
      }
      const QByteArray request = socket->readLine(kRequestLimit).trimmed();
      emit requested(request);
      socket->write(kAnswer);
      socket->disconnectFromServer();
    });
  }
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
      return answer == kAnswer;
    }
    QThread::msleep(50);
  }
  return false;
}

QString InstanceName(const DisplaySession& session) {
  QString name = session.qtPlatform + u'-';
  if (session.qtPlatform == QStringLiteral("xcb")) {
    // ":0" and ":0.0" are the same server.
    static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
    name += QString::fromLocal8Bit(session.xDisplay).remove(screen);
  } else {
    name += QString::fromLocal8Bit(session.waylandDisplay);
  }
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  return QStringLiteral("lumvik-") + name.replace(unsafe, QStringLiteral("_"));
}
