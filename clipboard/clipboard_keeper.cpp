/*
 * Hands the last copy to a separate keeper process when the program ends. StartClipboardKeeper
 * spawns it with one end of a socket pair as its standard input and output, sends the text and
 * then the HTML, and waits for one byte that says the keeper owns the clipboard.
 * ReceiveKeptContent reads the same two parts in the same order on the keeper's side, so the two
 * must change together.
 */
#include "clipboard_keeper.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "clipboard_log.h"

extern char** environ;

namespace {

// How long the ending program waits for the keeper to own the clipboard.
constexpr int kTakeOverLimitMs = 3000;

QString KeeperPath() {
  const QString here = QCoreApplication::applicationDirPath();
  // Next to the program in the build tree, else where it is installed.
  const QString beside = here + QStringLiteral("/lumvik-clipboard-keeper");
  if (QFileInfo(beside).isExecutable()) return beside;
  return here + QStringLiteral("/" LUMVIK_KEEPER_FROM_BINDIR);
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a keeper that has gone
// into an error return, where SIGPIPE would end the program.
bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool ReceiveAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    // An end of the stream before size bytes counts as failure, so a cut-off part is never taken
    // as whole.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Each part: a presence byte, then its length (8 bytes) and its bytes.
bool SendPart(int fd, const std::optional<QByteArray>& part) {
  // Text "abc" without HTML goes as 1, the length 3 in eight bytes, abc, then 0: 13 bytes. An
  // empty text still sends its 1 and a zero length, which keeps it apart from no text.
  const char present = part ? 1 : 0;
  if (!SendAll(fd, &present, 1)) return false;
  if (!part) return true;
  const uint64_t size = static_cast<uint64_t>(part->size());
  return SendAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
         SendAll(fd, part->constData(), static_cast<std::size_t>(size));
}

bool ReceivePart(int fd, std::optional<QByteArray>* part) {
  char present = 0;
  if (!ReceiveAll(fd, &present, 1)) return false;
  // Leaves *part untouched, so the caller must pass an empty one.
  if (present == 0) return true;
  uint64_t size = 0;
  if (!ReceiveAll(fd, reinterpret_cast<char*>(&size), sizeof size))
    return false;
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  if (!ReceiveAll(fd, bytes.data(), static_cast<std::size_t>(size)))
    return false;
  *part = std::move(bytes);
  return true;
}

}  // namespace

pid_t StartClipboardKeeper(const ClipboardSnapshot& written) {
  if (!written.text && !written.html) return 0;
  const QString path = KeeperPath();
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    qCWarning(lcClipboard).noquote() << "cannot start the keeper" << path
                                     << "(socketpair):" << std::strerror(errno);
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 stay open across the exec, while both original ends are close-on-exec
  // and vanish in the keeper.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the keeper outlives the program and its terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const QByteArray file = QFile::encodeName(path);
  char* const argv[] = {const_cast<char*>(file.constData()), nullptr};
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // With this end still open here, a keeper that dies would not show as end of stream, and the
  // poll below would run its full time.
  close(ends[1]);
  if (failed != 0) {
    qCWarning(lcClipboard).noquote()
        << "cannot start the keeper" << path << ":" << std::strerror(failed);
  } else if (!SendPart(ends[0], written.text) ||
             !SendPart(ends[0], written.html)) {
    qCWarning(lcClipboard).noquote()
        << "the keeper" << path
        << "did not take the text:" << std::strerror(errno);
  } else {
    // Closes only the sending direction; the keeper's byte still comes back the other way.
    shutdown(ends[0], SHUT_WR);
    pollfd ready = {ends[0], POLLIN, 0};
    char byte;
    if (poll(&ready, 1, kTakeOverLimitMs) <= 0 || read(ends[0], &byte, 1) != 1)
      qCWarning(lcClipboard).noquote()
          << "the keeper" << path << "did not own the clipboard within"
          << kTakeOverLimitMs << "ms";
  }
  close(ends[0]);
  return failed == 0 ? pid : 0;
}

std::optional<ClipboardSnapshot> ReceiveKeptContent(int fd) {
  ClipboardSnapshot content;
  if (!ReceivePart(fd, &content.text) || !ReceivePart(fd, &content.html))
    return std::nullopt;
  return content;
}
