/*
 * Tests the desktop entry that starts the program at login, mostly by writing real files and
 * reading them back. Before every test and every data row, init makes a fresh temporary folder and
 * points the home and XDG variables into it, so a test begins with no entry, neither installed nor
 * for autostart. The table tests feed paths and entry texts to AutostartEntry and compare its
 * answers. The others call Write and Remove and then look at the files, their neighbours and the
 * folders' permissions. A test that needs another config folder sets the variable again before it
 * makes its AutostartEntry.
 */
#include "autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFileName = QStringLiteral("org.lumvik.Lumvik.desktop");

// A file that cannot be opened gives the same empty bytes as an empty file, so callers compare
// with text that is not empty, which a missing file fails.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Makes the missing parent folders first, since opening a file for writing does not. The checks
// return from this helper alone: a failure is recorded, but the calling test runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The lines of an entry that are not its main group's command.
QByteArrayList AllButCommand(const QByteArray& entry) {
  QByteArrayList lines = entry.split('\n');
  // The match is at the start of the line, so a TryExec= line stays in the comparison.
  lines.removeIf(
      [](const QByteArray& line) { return line.startsWith("Exec="); });
  return lines;
}

}  // namespace

class TestAutostartEntry : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void path_data();
  void path();
  void startingSwitchedOn_data();
  void startingSwitchedOn();
  void startsAtLogin_data();
  void startsAtLogin();
  void writesBuiltInEntryWhereNoneIsInstalled();
  void copiesInstalledEntry();
  void replacesEarlierFileWhole();
  void makesMissingFoldersPrivate();
  void removes();
  void writeFailsWhereFolderCannotBeMade();

 private:
  // Only builds the path; nothing is created there.
  QString Scratch(const QString& name) const {
    return scratch_->filePath(name);
  }
  // Holds only while XDG_CONFIG_HOME is as init set it; tests that change the variable work with
  // paths of their own.
  QString Written() const {
    return Scratch(QStringLiteral("config/autostart/") + kFileName);
  }

  // Replaced by each init, which deletes the folder of the test before with all that it holds.
  std::unique_ptr<QTemporaryDir> scratch_;
};

void TestAutostartEntry::init() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  qputenv("HOME", Scratch(QStringLiteral("home")).toUtf8());
  qputenv("XDG_CONFIG_HOME", Scratch(QStringLiteral("config")).toUtf8());
  // No installed Lumvik, whatever this machine has.
  qputenv("XDG_DATA_HOME", Scratch(QStringLiteral("data")).toUtf8());
  qputenv("XDG_DATA_DIRS", Scratch(QStringLiteral("system")).toUtf8());
}

void TestAutostartEntry::path_data() {
  QTest::addColumn<QByteArray>("configHome");
  QTest::addColumn<QString>("expected");
  QTest::newRow("an absolute XDG_CONFIG_HOME is taken")
      << QByteArray("/somewhere/else") << "/somewhere/else/autostart/";
  QTest::newRow("an unset one stands for ~/.config")
      << QByteArray() << "home/.config/autostart/";
  QTest::newRow("an empty one likewise")
      << QByteArray("") << "home/.config/autostart/";
  QTest::newRow("a relative one is ignored for ~/.config")
      << QByteArray("relative/config") << "home/.config/autostart/";
  // Qt counts a path with a leading colon as absolute, so a check by QDir::isAbsolutePath alone
  // would take this one.
  QTest::newRow("a resource path is no absolute path")
      << QByteArray(":/config") << "home/.config/autostart/";
}

void TestAutostartEntry::path() {
  QFETCH(QByteArray, configHome);
  QFETCH(QString, expected);
  // A null array stands for an unset variable and an empty one for a variable set to nothing;
  // QByteArray() and QByteArray("") in the rows differ in just this.
  if (configHome.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", configHome);
  // The scratch folder's name is not known in the rows, so those that expect a place under home
  // give it relative: home/.config/autostart/ becomes a path within the scratch folder here.
  if (!expected.startsWith(u'/')) expected = Scratch(expected);
  QCOMPARE(AutostartEntry::Path(), expected + kFileName);
}

void TestAutostartEntry::startingSwitchedOn_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("the command is replaced where it stands")
      << QByteArray("[Desktop Entry]\nType=Application\nExec=lumvik\nName=L\n")
      << QByteArray(
             "[Desktop Entry]\nType=Application\nExec=lumvik --on\nName=L\n");
  // The whole line is written anew: the spaces, the program's folder and the %U all go.
  QTest::newRow("spaces around the equals sign still make the command")
      << QByteArray("[Desktop Entry]\nExec = /usr/bin/lumvik %U\n")
      << QByteArray("[Desktop Entry]\nExec=lumvik --on\n");
  QTest::newRow("keys that only begin like it stay")
      << QByteArray("[Desktop Entry]\nExecFlags=x\nTryExec=lumvik\nExec=a\n")
      << QByteArray(
             "[Desktop Entry]\nExecFlags=x\nTryExec=lumvik\nExec=lumvik "
             "--on\n");
  QTest::newRow("an action's command stays its own")
      << QByteArray(
             "[Desktop Entry]\nExec=lumvik\n\n[Desktop Action x]\nExec=other\n")
      << QByteArray(
             "[Desktop Entry]\nExec=lumvik --on\n\n[Desktop Action x]\n"
             "Exec=other\n");
  // The entry here has no line feed at its end, and the result gains one; the note before the
  // group stays first.
  QTest::newRow("a missing command goes at the head of the group")
      << QByteArray("# note\n[Desktop Entry]\nName=L")
      << QByteArray("# note\n[Desktop Entry]\nExec=lumvik --on\nName=L\n");
}

void TestAutostartEntry::startingSwitchedOn() {
  QFETCH(QByteArray, entry);
  QFETCH(QByteArray, expected);
  QCOMPARE(AutostartEntry::StartingSwitchedOn(entry), expected);
}

void TestAutostartEntry::startsAtLogin_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<bool>("starts");
  // Starts at login as it stands, as the first row shows, so in the rows that add to it the added
  // lines alone decide.
  const QByteArray head =
      "[Desktop Entry]\nType=Application\nExec=lumvik --on\n";
  QTest::newRow("an entry starts") << head << true;
  QTest::newRow("a hidden entry stands for a deleted one")
      << head + "Hidden=true\n"
      << false;
  QTest::newRow("spaces around the equals sign") << head + "Hidden = true\n"
                                                 << false;
  QTest::newRow("an entry GNOME switched off")
      << head + "X-GNOME-Autostart-enabled=false\n"
      << false;
  QTest::newRow("switched on again")
      << head + "Hidden=false\nX-GNOME-Autostart-enabled=true\n"
      << true;
  QTest::newRow("keys of another group count not")
      << head + "[Desktop Action x]\nHidden=true\n"
      << true;
  QTest::newRow("a file that is no entry")
      << QByteArray("Hidden=false\n") << false;
}

void TestAutostartEntry::startsAtLogin() {
  QFETCH(QByteArray, entry);
  QFETCH(bool, starts);
  WriteAll(Written(), entry);
  QCOMPARE(AutostartEntry().StartsAtLogin(), starts);
}

void TestAutostartEntry::writesBuiltInEntryWhereNoneIsInstalled() {
  AutostartEntry autostart;
  QVERIFY(!autostart.StartsAtLogin());
  QVERIFY2(autostart.Write(), qPrintable(autostart.ErrorString()));
  QVERIFY(autostart.StartsAtLogin());
  QVERIFY(QFileInfo(Written()).isFile());

  const QByteArray written = ReadAll(Written());
  const QByteArray project = ReadAll(QStringLiteral(LUMVIK_DESKTOP_ENTRY));
  // Makes sure that the project's entry was read and has the plain command; otherwise the
  // comparison of the other lines could rest on an empty text.
  QVERIFY(project.contains("\nExec=lumvik\n"));
  // The line feed in the pattern keeps TryExec= out of the count.
  QCOMPARE(written.count("\nExec="), 1);
  QVERIFY(written.contains("\nExec=lumvik --on\n"));
  QCOMPARE(AllButCommand(written), AllButCommand(project));

  QProcess validate;
  validate.start(QStringLiteral("desktop-file-validate"), {Written()});
  // Fails when the program cannot be started. The skip comes last, so the checks above count on
  // every machine.
  if (!validate.waitForStarted())
    QSKIP("desktop-file-validate is not installed");
  QVERIFY(validate.waitForFinished());
  QVERIFY2(validate.exitCode() == 0,
           validate.readAllStandardOutput().constData());
}

void TestAutostartEntry::copiesInstalledEntry() {
  // The one the desktop would find first: the user's own beside the system's.
  const QByteArray installed =
      "[Desktop Entry]\nType=Application\nName=Lumvik (mine)\n"
      "Exec=/opt/lumvik/bin/lumvik\nIcon=lumvik\n";
  // The two installed entries differ in name and command, so the copy shows which was taken: the
  // name with (mine) and the icon must come through, while the /opt command gives way.
  WriteAll(Scratch(QStringLiteral("data/applications/")) + kFileName,
           installed);
  WriteAll(Scratch(QStringLiteral("system/applications/")) + kFileName,
           "[Desktop Entry]\nType=Application\nName=Lumvik\nExec=lumvik\n");
  AutostartEntry autostart;
  QVERIFY2(autostart.Write(), qPrintable(autostart.ErrorString()));
  QCOMPARE(ReadAll(Written()),
           QByteArray("[Desktop Entry]\nType=Application\nName=Lumvik (mine)\n"
                      "Exec=lumvik --on\nIcon=lumvik\n"));
}

void TestAutostartEntry::replacesEarlierFileWhole() {
  // Longer than the entry that replaces it, so writing over the start without cutting the file
  // would leave a tail of x behind.
  WriteAll(Written(), QByteArray(10000, 'x'));
  AutostartEntry autostart;
  QVERIFY2(autostart.Write(), qPrintable(autostart.ErrorString()));
  const QByteArray written = ReadAll(Written());
  QVERIFY(written.startsWith("[Desktop Entry]\n"));
  QVERIFY(!written.contains("xxxxxxxx"));
  // Nothing left beside it from the writing.
  QCOMPARE(QDir(QFileInfo(Written()).path()).entryList(QDir::Files),
           QStringList{kFileName});
}

void TestAutostartEntry::makesMissingFoldersPrivate() {
  // Neither new nor new/config exists yet, so Write has three folders to make, autostart included.
  const QString config = Scratch(QStringLiteral("new/config"));
  qputenv("XDG_CONFIG_HOME", config.toUtf8());
  AutostartEntry autostart;
  QVERIFY2(autostart.Write(), qPrintable(autostart.ErrorString()));
  const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                      QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const QString& folder :
       {Scratch(QStringLiteral("new")), config, config + "/autostart"}) {
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // Each folder made on the way counts, not just the last: one with mode 0755 would leave 0055
    // here and fail, while 0700 leaves nothing.
    QCOMPARE(QFileInfo(folder).permissions() & others,
             QFileDevice::Permissions());
  }
}

void TestAutostartEntry::removes() {
  AutostartEntry autostart;
  QVERIFY(autostart.Write());
  QVERIFY(autostart.Remove());
  QVERIFY(!autostart.StartsAtLogin());
  // StartsAtLogin is also false for a hidden entry that is still there, so the file itself is
  // looked for.
  QVERIFY(!QFileInfo::exists(Written()));
  // Already gone: nothing to do, nothing wrong.
  QVERIFY(autostart.Remove());
}

void TestAutostartEntry::writeFailsWhereFolderCannotBeMade() {
  // A file where the folder should be fails even for root.
  const QString blocked = Scratch(QStringLiteral("blocked"));
  WriteAll(blocked, "not a folder");
  qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
  AutostartEntry autostart;
  QVERIFY(!autostart.Write());
  QVERIFY(!autostart.ErrorString().isEmpty());
  QVERIFY(!autostart.StartsAtLogin());
  // The failed write must leave the file in its way as it was.
  QCOMPARE(ReadAll(blocked), QByteArray("not a folder"));
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "autostart_entry_test.moc"
