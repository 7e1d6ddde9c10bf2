/*
 * Listen sets up the socket and a notifier that calls Accept, which passes this user's connections
 * to Serve. Serve counts each one in serving_ and Served takes it off when its socket object is
 * destroyed. The notifier is switched off at the limit and after a failed accept, so both Served
 * and the resume_ timer can switch it on again.
 */
#include "request_listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcRequests, "lumvik.single_instance")

namespace {

// Connections beyond those served wait here; more are refused by the
// system until these have been taken.
constexpr int kQueueLength = 64;
constexpr int kResumeMs = 200;

QString SystemError(const char* what) {
  return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                      QString::fromLocal8Bit(strerror(errno)));
}

// The kernel reports the peer's user, not the peer itself; a failed query counts as another user.
bool FromThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == geteuid();
}

// The path must be shorter than sun_path, as Listen checks: the zeroed rest of the address then
// ends the string.
bool Bind(int fd, const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), path.size());
  return bind(fd, reinterpret_cast<const sockaddr*>(&address),
              sizeof address) == 0;
}

}  // namespace

RequestListener::RequestListener(QObject* parent) : QObject(parent) {
  resume_.setSingleShot(true);
  resume_.setInterval(kResumeMs);
  connect(&resume_, &QTimer::timeout, this, [this] {
    if (serving_ < kConnectionLimit) incoming_->setEnabled(true);
  });
}

RequestListener::~RequestListener() {
  // Without a successful Listen there is no socket of its own to remove, and one at the path may
  // be another's.
  if (fd_ < 0) return;
  close(fd_);
  unlink(QFile::encodeName(path_).constData());
}

bool RequestListener::Listen(const QString& path, QString* why) {
  const QByteArray name = QFile::encodeName(path);
  // Bound under a name of its own and moved into place once only this user
  // may use it.
  const QByteArray fresh = name + ".new";
  // With the 108 bytes of sun_path on Linux, fresh may have 107, which leaves 103 for the path
  // itself.
  if (fresh.size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
    *why = QStringLiteral("the socket's path is too long: %1").arg(path);
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *why = SystemError("socket");
    return false;
  }
  // A leftover from a start that ended before the rename would make bind fail.
  unlink(fresh.constData());
  if (!Bind(fd, fresh) || chmod(fresh.constData(), S_IRUSR | S_IWUSR) != 0 ||
      listen(fd, kQueueLength) != 0 ||
      rename(fresh.constData(), name.constData()) != 0) {
    *why = SystemError(fresh.constData());
    // Comes after SystemError, since close and unlink may change errno.
    close(fd);
    unlink(fresh.constData());
    return false;
  }
  fd_ = fd;
  path_ = path;
  incoming_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(incoming_, &QSocketNotifier::activated, this,
          &RequestListener::Accept);
  return true;
}

void RequestListener::Accept() {
  while (serving_ < kConnectionLimit) {
    const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // The peer gave up while queued, or a signal came; the next connection may be fine.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      // Out of descriptors or memory: the connection waits in the queue
      // while the listening pauses a moment.
      if (!failing_)
        qCWarning(lcRequests).noquote()
            << SystemError("cannot take a later start's connection")
            << "(trying again)";
      // One warning for a run of failures; the next accepted connection resets it.
      failing_ = true;
      // The waiting connection keeps the descriptor readable, so an enabled notifier would fire
      // without pause.
      incoming_->setEnabled(false);
      resume_.start();
      return;
    }
    failing_ = false;
    if (FromThisUser(fd))
      Serve(fd);
    else
      close(fd);
  }
  // At the limit the rest wait until a connection ends.
  incoming_->setEnabled(serving_ < kConnectionLimit);
}

void RequestListener::Serve(int fd) {
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd)) {
    qCWarning(lcRequests).noquote()
        << "cannot serve a later start:" << socket->errorString();
    close(fd);
    delete socket;
    return;
  }
  // Paired with destroyed rather than disconnected, so that the deadline and an overlong request
  // free the place too.
  ++serving_;
  connect(socket, &QObject::destroyed, this, &RequestListener::Served);
  connect(socket, &QLocalSocket::disconnected, socket,
          &QLocalSocket::deleteLater);
  // With the socket as context, the timer does nothing once the socket is gone.
  QTimer::singleShot(kConnectionDeadlineMs, socket, &QObject::deleteLater);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (!socket->canReadLine()) {
      // 64 bytes without a line end may still become a request; at 65 the connection is dropped
      // unanswered.
      if (socket->bytesAvailable() > kRequestLimit) socket->deleteLater();
      return;
    }
    // One request a connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const QByteArray request = socket->readLine(kRequestLimit).trimmed();
    emit requested(request);
    socket->write(kAnswer);
    // Closes after the answer has been written out; disconnected then deletes the socket, which
    // leads to Served.
    socket->disconnectFromServer();
  });
}

void RequestListener::Served() {
  --serving_;
  // During a pause the timer switches the notifier on, so a connection ending does not cut the
  // pause short.
  if (!resume_.isActive()) incoming_->setEnabled(true);
}
