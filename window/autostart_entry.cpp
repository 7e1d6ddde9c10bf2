/*
 * Finds, writes, checks and deletes one desktop file below the user's configuration folder.
 * Write() takes the installed entry or else the built-in one, passes it through
 * StartingSwitchedOn() and saves the result at Path(), which StartsAtLogin() later reads back.
 * Entries are handled as raw bytes, line by line, and an empty result from a path or reading
 * helper means there is nothing usable. The object keeps no state but the last error text, so each
 * call sees the environment and the disk as they are then.
 */
#include "autostart_entry.h"

#include <pwd.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "lumvik_identity.h"

namespace {

// Stays above kBuiltInEntry, which is built from it: these constants are initialised from top to
// bottom.
const QString kFileName = QStringLiteral(LUMVIK_DESKTOP_ID ".desktop");
// Lumvik's own entry, built into the program, for a Lumvik that is not
// installed.
const QString kBuiltInEntry = QStringLiteral(":/applications/") + kFileName;
const QByteArray kMainGroup = QByteArrayLiteral("[Desktop Entry]");
const QByteArray kCommand = QByteArrayLiteral("Exec=lumvik --on");
// A desktop entry is a few lines; a longer file is none.
constexpr qint64 kLongestEntry = 64 * 1024;

// Only an absolute path counts; anything else would name a folder relative
// to wherever Lumvik was started.
bool IsAbsolute(const QString& path) { return path.startsWith(u'/'); }

QString HomeFolder() {
  const QString home = qEnvironmentVariable("HOME");
  if (IsAbsolute(home)) return home;
  // Without a usable HOME the account database decides; it too must give an absolute path.
  const passwd* user = getpwuid(getuid());
  if (user && user->pw_dir && IsAbsolute(QFile::decodeName(user->pw_dir)))
    return QFile::decodeName(user->pw_dir);
  return {};
}

QString ConfigFolder() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (IsAbsolute(config)) return config;
  const QString home = HomeFolder();
  return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

// The key and the value of a line "Key=Value", with or without spaces
// around the '='.
QByteArray KeyOf(const QByteArray& line) {
  const qsizetype equals = line.indexOf('=');
  // A line without '=' or with nothing before it has no key, so it matches none of the names asked
  // for.
  return equals > 0 ? line.first(equals).trimmed() : QByteArray();
}

// Call it once KeyOf() has found a key: without '=' the index is -1 and the whole line would come
// back.
QByteArray ValueOf(const QByteArray& line) {
  return line.mid(line.indexOf('=') + 1).trimmed();
}

bool IsCommand(const QByteArray& line) { return KeyOf(line) == "Exec"; }

bool IsSwitchedOff(const QByteArray& entry) {
  bool inMainGroup = false;
  for (const QByteArray& raw : entry.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      // Each header switches this anew, so a Hidden=true under a later group such as [Desktop
      // Action x] does not count.
      inMainGroup = line == kMainGroup;
    } else if (inMainGroup) {
      const QByteArray key = KeyOf(line);
      if ((key == "Hidden" && ValueOf(line) == "true") ||
          (key == "X-GNOME-Autostart-enabled" && ValueOf(line) == "false"))
        return true;
    }
  }
  return false;
}

bool HasMainGroup(const QByteArray& entry) {
  for (const QByteArray& line : entry.split('\n'))
    if (line.trimmed() == kMainGroup) return true;
  return false;
}

QByteArray ReadEntry(const QString& path) {
  QFile file(path);
  // The test for a regular file comes before opening, since opening a named pipe could block.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  // One byte beyond the limit is asked for, to tell a file of exactly 65536 bytes, which passes,
  // from a longer one.
  QByteArray entry = file.read(kLongestEntry + 1);
  if (entry.size() > kLongestEntry || !HasMainGroup(entry)) return {};
  return entry;
}

// The entry the desktop shows in its menu, where Lumvik is installed.
QByteArray InstalledOrBuiltInEntry() {
  const QString installed =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                             QStringLiteral("applications/") + kFileName);
  if (!installed.isEmpty()) {
    QByteArray entry = ReadEntry(installed);
    if (!entry.isEmpty()) return entry;
  }
  return ReadEntry(kBuiltInEntry);
}

// The folders missing on the way are the user's alone, as the XDG base
// directories are.
bool MakeFolder(const QString& path) {
  const QFileInfo folder(path);
  if (folder.isDir()) return true;
  const QString parent = folder.path();
  // The recursion climbs to the nearest existing folder and creates the missing ones on the way
  // back; a path that is its own parent ends it.
  if (parent == path || !MakeFolder(parent)) return false;
  // When mkdir fails because another program has just made the folder, the second look still
  // counts it as success.
  return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner) ||
         QFileInfo(path).isDir();
}

}  // namespace

QString AutostartEntry::Path() {
  const QString config = ConfigFolder();
  if (config.isEmpty()) return {};
  return config + QStringLiteral("/autostart/") + kFileName;
}

QByteArray AutostartEntry::StartingSwitchedOn(const QByteArray& entry) {
  QByteArrayList lines = entry.split('\n');
  // The final line break yields an empty last element; dropped here, it is not doubled by the one
  // added at the end.
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  qsizetype mainGroup = -1;
  bool inMainGroup = false;
  bool replaced = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.startsWith('[')) {
      inMainGroup = line == kMainGroup;
      if (inMainGroup) mainGroup = i;
    } else if (inMainGroup && IsCommand(line)) {
      // Every Exec line of the main group is replaced, while those of other groups keep their own
      // commands.
      lines[i] = kCommand;
      replaced = true;
    }
  }
  // With the header at index 0 the command goes in at 1; with no header, -1 + 1 puts it first.
  if (!replaced) lines.insert(mainGroup + 1, kCommand);
  return lines.join('\n') + '\n';
}

bool AutostartEntry::StartsAtLogin() const {
  const QString path = Path();
  if (path.isEmpty()) return false;
  const QByteArray entry = ReadEntry(path);
  return !entry.isEmpty() && !IsSwitchedOff(entry);
}

bool AutostartEntry::Write() {
  const QString path = Path();
  if (path.isEmpty()) {
    error_ = QStringLiteral("no home folder");
    return false;
  }
  const QByteArray entry = InstalledOrBuiltInEntry();
  if (entry.isEmpty()) {
    error_ = QStringLiteral("no desktop entry of Lumvik to copy");
    return false;
  }
  // The folder must exist before saving, as QSaveFile puts its temporary file beside the target.
  const QString folder = QFileInfo(path).path();
  if (!MakeFolder(folder)) {
    error_ = QStringLiteral("cannot create %1").arg(folder);
    return false;
  }
  // Written whole or not at all: the desktop never reads half an entry.
  QSaveFile file(path);
  const QByteArray written = StartingSwitchedOn(entry);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(written) != written.size() || !file.commit()) {
    error_ = file.errorString();
    return false;
  }
  return true;
}

bool AutostartEntry::Remove() {
  const QString path = Path();
  // A file already gone is what the caller wants, so that counts as removed.
  if (path.isEmpty() || !QFileInfo::exists(path)) return true;
  QFile file(path);
  if (file.remove()) return true;
  error_ = file.errorString();
  return false;
}
