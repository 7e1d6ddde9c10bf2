#include "clipboard_keeper.h"

#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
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

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// The most one part may hold: the conversion of the largest read, whose ties
// can more than triple its length.
constexpr uint64_t kLargestPart = uint64_t{1} << 30;
// A part's bytes are taken this many at a time, so that a length that
// promises more than comes costs no more than what came.
constexpr uint64_t kReceiveStep = 1 << 20;

bool ReceiveAll(int fd, char* data, std::size_t size, QString* why) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *why = got == 0 ? QStringLiteral("the content came incomplete")
                      : QStringLiteral("cannot read the content: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// Each part: a presence byte, then its length (8 bytes) and its bytes.
bool SendPart(int fd, const std::optional<QByteArray>& part) {
  const char present = part ? 1 : 0;
  if (!SendAll(fd, &present, 1)) return false;
  if (!part) return true;
  const uint64_t size = static_cast<uint64_t>(part->size());
  return SendAll(fd, reinterpret_cast<const char*>(&size), sizeof size) &&
         SendAll(fd, part->constData(), static_cast<std::size_t>(size));
}

// The text, the HTML, then each kept flavour's type and bytes, and an absent
// part for the end.
bool SendContent(int fd, const ClipboardSnapshot& content) {
  if (!SendPart(fd, content.text) || !SendPart(fd, content.html)) return false;
  for (const KeptFlavour& flavour : content.kept)
    if (!SendPart(fd, flavour.type) || !SendPart(fd, flavour.bytes))
      return false;
  return SendPart(fd, std::nullopt);
}

bool ReceivePart(int fd, std::optional<QByteArray>* part, QString* why) {
  char present = 0;
  if (!ReceiveAll(fd, &present, 1, why)) return false;
  if (present == 0) return true;
  if (present != 1) {
    *why = QStringLiteral("a part is marked %1, neither 0 nor 1")
               .arg(static_cast<unsigned char>(present));
    return false;
  }
  uint64_t size = 0;
  if (!ReceiveAll(fd, reinterpret_cast<char*>(&size), sizeof size, why))
    return false;
  if (size > kLargestPart) {
    *why = QStringLiteral("a part is said to hold %1 bytes, more than %2")
               .arg(size)
               .arg(kLargestPart);
    return false;
  }
  QByteArray bytes;
  while (static_cast<uint64_t>(bytes.size()) < size) {
    const qsizetype at = bytes.size();
    const auto step = static_cast<qsizetype>(
        std::min(size - static_cast<uint64_t>(at), kReceiveStep));
    bytes.resize(at + step);
    if (!ReceiveAll(fd, bytes.data() + at, static_cast<std::size_t>(step), why))
      return false;
  }
  *part = std::move(bytes);
  return true;
}

}  // namespace

pid_t StartClipboardKeeper(const ClipboardSnapshot& written,
                           const QByteArray& wayland_display) {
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
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: the keeper outlives the program and its terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  QByteArray file = QFile::encodeName(path);
  QByteArray option = kKeeperWaylandOption;
  QByteArray display = wayland_display;
  char* argv[] = {file.data(), option.data(), display.data(), nullptr};
  if (wayland_display.isEmpty()) argv[1] = nullptr;
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed != 0) {
    qCWarning(lcClipboard).noquote()
        << "cannot start the keeper" << path << ":" << std::strerror(failed);
  } else if (!SendContent(ends[0], written)) {
    qCWarning(lcClipboard).noquote()
        << "the keeper" << path
        << "did not take the text:" << std::strerror(errno);
  } else {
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

std::optional<ClipboardSnapshot> ReceiveKeptContent(int fd, QString* why) {
  ClipboardSnapshot content;
  if (!ReceivePart(fd, &content.text, why) ||
      !ReceivePart(fd, &content.html, why))
    return std::nullopt;
  for (;;) {
    std::optional<QByteArray> type;
    std::optional<QByteArray> bytes;
    if (!ReceivePart(fd, &type, why)) return std::nullopt;
    if (!type) return content;
    if (!ReceivePart(fd, &bytes, why)) return std::nullopt;
    if (!bytes) {
      *why = QStringLiteral("the flavour %1 came without its bytes")
                 .arg(QString::fromLatin1(*type));
      return std::nullopt;
    }
    content.kept.append({std::move(*type), std::move(*bytes)});
  }
}
