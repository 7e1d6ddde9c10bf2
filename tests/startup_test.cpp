// The window program's start-up: its command line, the platform it chooses
// and the probe of that platform's display server.
#include "startup.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "single_instance.h"
#include "x_display_name.h"

namespace {

// The environment of a Wayland session with XWayland.
PlatformEnvironment WaylandWithX() {
  // The variable that names a Qt platform stays empty here, so a choice made from this environment
  // rests on the command line or, without one, on the two displays. Both are named, so either
  // platform could be picked.
  PlatformEnvironment environment;
  environment.sessionType = "wayland";
  environment.waylandDisplay = "wayland-0";
  environment.display = ":0";
  return environment;
}

// Sets the variables for one test and puts back what was there before.
class ScopedEnvironment {
 public:
  // A null value removes the variable, while an empty but non-null one sets it to an empty text.
  // Give each name once: a second entry for it would save the value that the first had just set.
  explicit ScopedEnvironment(const QList<QPair<QByteArray, QByteArray>>& set) {
    for (const auto& [name, value] : set) {
      // The old state has to be read before the write below. The flag is kept beside the value
      // because qgetenv() alone gives an empty array both for a missing variable and for an empty
      // one.
      saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  // Also undoes what the code under test wrote to the listed variables in the meantime. Entries
  // are put back in the order they were saved.
  ~ScopedEnvironment() {
    for (const Saved& saved : saved_) {
      if (saved.wasSet)
        qputenv(saved.name, saved.value);
      else
        qunsetenv(saved.name);
    }
  }

 private:
  struct Saved {
    QByteArray name;
    bool wasSet;
    QByteArray value;
  };
  QList<Saved> saved_;
};

}  // namespace

// Qt Test runs each slot once per row of the table that its _data() slot fills, and QFETCH takes
// the columns by name. A column's name and type must therefore match in both slots.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // An empty platform or display means that the arguments named none. The arguments leave out the
  // program name.
  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("nothing given")
        << QStringList{} << false << QByteArray() << QByteArray();
    QTest::newRow("--on") << QStringList{"--on"} << true << QByteArray()
                          << QByteArray();
    QTest::newRow("-platform NAME, as Qt spells it")
        << QStringList{"-platform", "wayland"} << false << QByteArray("wayland")
        << QByteArray();
    QTest::newRow("--platform NAME")
        << QStringList{"--platform", "wayland"} << false
        << QByteArray("wayland") << QByteArray();
    QTest::newRow("-platform=NAME") << QStringList{"-platform=wayland"} << false
                                    << QByteArray("wayland") << QByteArray();
    QTest::newRow("--platform=NAME")
        << QStringList{"--platform=wayland"} << false << QByteArray("wayland")
        << QByteArray();
    // The part after the colon belongs to the value: "xcb:nograb" comes through whole.
    QTest::newRow("platform with its arguments")
        << QStringList{"-platform", "xcb:nograb"} << false
        << QByteArray("xcb:nograb") << QByteArray();
    QTest::newRow("-display NAME") << QStringList{"-display", ":5"} << false
                                   << QByteArray() << QByteArray(":5");
    QTest::newRow("--display=NAME with --on")
        << QStringList{"--display=:5", "--on"} << true << QByteArray()
        << QByteArray(":5");
  }

  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, on);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    // The program name goes first, as in argv, so that the row's first argument is not taken for
    // it.
    const CommandLine parsed =
        ParseArguments(QStringList{QStringLiteral("lumvik")} + arguments);
    QCOMPARE(parsed.on, on);
    QCOMPARE(parsed.platform, platform);
    QCOMPARE(parsed.display, display);
    // What was read is the choice: in a Wayland session with XWayland, a
    // platform given in any spelling stands.
    const QByteArray chosen =
        ChoosePlatform(parsed, WaylandWithX()).qtPlatforms;
    // With "--on" alone the platform is empty and the display ":0" leads to xcb. With
    // "-platform=wayland" the result is wayland, although X is there too.
    QCOMPARE(chosen, platform.isEmpty() ? QByteArray("xcb") : platform);
  }

  // Inputs come first, in order of the command line and then the environment, and the last three
  // columns are the expected result.
  void choice_data() {
    QTest::addColumn<QByteArray>("platformOption");
    QTest::addColumn<QByteArray>("displayOption");
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("platforms");
    QTest::addColumn<QByteArray>("xDisplay");
    QTest::addColumn<bool>("waylandSession");
    const auto row = [](const char* name, const char* platformOption,
                        const char* displayOption, const char* qtPlatform,
                        const char* session, const char* wayland,
                        const char* display, const char* platforms,
                        const char* xDisplay, bool waylandSession) {
      // The order must be that of the addColumn() calls. Most columns share one type, so two
      // swapped values would not be noticed by Qt Test. An empty literal gives an empty array that
      // is not null, so the choice has to treat empty as not given.
      QTest::newRow(name) << QByteArray(platformOption)
                          << QByteArray(displayOption) << QByteArray(qtPlatform)
                          << QByteArray(session) << QByteArray(wayland)
                          << QByteArray(display) << QByteArray(platforms)
                          << QByteArray(xDisplay) << waylandSession;
    };
    row("x11 session runs on X", "", "", "", "x11", "", ":0", "xcb", ":0",
        false);
    row("no session at all tries X", "", "", "", "", "", "", "xcb", "", false);
    row("wayland session with XWayland starts on X", "", "", "", "wayland",
        "wayland-0", ":0", "xcb", ":0", true);
    // The session type is empty, yet the named Wayland display makes this a Wayland session. X is
    // still chosen, because ":1" is there.
    row("wayland display alone is a wayland session", "", "", "", "",
        "wayland-0", ":1", "xcb", ":1", true);
    row("session type alone is a wayland session", "", "", "", "wayland", "",
        ":1", "xcb", ":1", true);
    // With neither a display variable nor a display option there is no X to start on, so the
    // choice falls to wayland.
    row("wayland session without X runs on wayland", "", "", "", "wayland",
        "wayland-0", "", "wayland", "", true);
    row("wayland display alone without X runs on wayland", "", "", "", "",
        "wayland-0", "", "wayland", "", true);
    row("display option is the X display", "", ":5", "", "x11", "", ":0", "xcb",
        ":5", false);
    // The option counts like the variable: ":5" alone is enough to turn the choice from wayland to
    // xcb.
    row("display option gives a wayland session its XWayland", "", ":5", "",
        "wayland", "wayland-0", "", "xcb", ":5", true);
    // A given platform settles only the platform. The X display and the session kind are still
    // worked out from the rest.
    row("platform chosen in environment is kept", "", "", "wayland", "wayland",
        "wayland-0", ":0", "wayland", ":0", true);
    row("platform chosen on command line is kept", "wayland", "", "", "wayland",
        "wayland-0", ":0", "wayland", ":0", true);
    row("command line before environment", "xcb", "", "wayland", "wayland",
        "wayland-0", ":0", "xcb", ":0", true);
    row("a list of platforms is kept whole", "", "", "wayland;xcb", "wayland",
        "wayland-0", ":0", "wayland;xcb", ":0", true);
  }

  void choice() {
    QFETCH(QByteArray, platformOption);
    QFETCH(QByteArray, displayOption);
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, platforms);
    QFETCH(QByteArray, xDisplay);
    QFETCH(bool, waylandSession);
    CommandLine commandLine;
    commandLine.platform = platformOption;
    commandLine.display = displayOption;
    // The values fill the fields in their declared order. The last one is the same for all rows,
    // and no check below depends on it.
    const PlatformEnvironment environment{qtPlatform, session, wayland, display,
                                          "/run/user/0"};
    const StartPlatform chosen = ChoosePlatform(commandLine, environment);
    QCOMPARE(chosen.qtPlatforms, platforms);
    QCOMPARE(chosen.xDisplay, xDisplay);
    QCOMPARE(chosen.waylandSession, waylandSession);
    // The Wayland display is handed through unchanged even when xcb is chosen, as in the XWayland
    // rows.
    QCOMPARE(chosen.waylandDisplay, wayland);
  }

  // Unlike choice(), these rows go through the process's real environment and the probe. The
  // handedToQt column is both the returned platform and the variable's value afterwards.
  void decision_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("handedToQt");
    QTest::addColumn<bool>("reachable");
    // A display number and a socket that nothing on this machine serves.
    const QString absentX = QStringLiteral(":64999");
    QTest::newRow("a platform without a display server starts")
        << QStringList{} << QByteArray("offscreen") << QByteArray()
        << QByteArray("offscreen") << true;
    QTest::newRow("X without its server does not")
        << QStringList{"-platform", "xcb", "-display", absentX} << QByteArray()
        << QByteArray() << QByteArray("xcb") << false;
    QTest::newRow("wayland without its compositor does not")
        << QStringList{"--platform=wayland"} << QByteArray()
        << QByteArray("lumvik-test-absent") << QByteArray("wayland") << false;
    // The X display does not answer, but offscreen needs no server, so the start is possible. The
    // list is still handed on whole, not cut down to offscreen.
    QTest::newRow("the next platform of a list is tried")
        << QStringList{"-display", absentX} << QByteArray("xcb;offscreen")
        << QByteArray() << QByteArray("xcb;offscreen") << true;
  }

  void decision() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, handedToQt);
    QFETCH(bool, reachable);
    // A new, empty folder holds no compositor socket. It is declared before the environment guard,
    // so the variables are restored before the folder is deleted.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    // The guard needs a name to last until the end of the row. An empty column becomes a null
    // array, which unsets the variable. DISPLAY is left as it is, since the rows that try X pass
    // their own display as an option.
    const ScopedEnvironment environment(
        {{"QT_QPA_PLATFORM", qtPlatform.isEmpty() ? QByteArray() : qtPlatform},
         {"XDG_SESSION_TYPE", QByteArray()},
         {"WAYLAND_DISPLAY",
          waylandDisplay.isEmpty() ? QByteArray() : waylandDisplay},
         {"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())}});
    const StartPlatform decided = DecidePlatform(
        ParseArguments(QStringList{QStringLiteral("lumvik")} + arguments));
    QCOMPARE(decided.qtPlatforms, handedToQt);
    // Qt reads this variable when the GUI application is created, so the decision has to be stored
    // there and not only returned.
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), handedToQt);
    QCOMPARE(decided.reachable, reachable);
  }

  void instanceName_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("xDisplay");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QString>("name");
    // The colon becomes an underscore: ":0" ends the name as "_0".
    QTest::newRow("an X display")
        << "xcb" << QByteArray(":0") << QByteArray() << "lumvik-xcb-_0";
    QTest::newRow("a screen of it is the same server")
        << "xcb" << QByteArray(":0.1") << QByteArray() << "lumvik-xcb-_0";
    QTest::newRow("unix: is the same server")
        << "xcb" << QByteArray("unix:0") << QByteArray() << "lumvik-xcb-_0";
    // On xcb the Wayland display has no part in the name. Dots in the host stay, and only the
    // colon is replaced.
    QTest::newRow("a remote X display")
        << "xcb" << QByteArray("host.example:3") << QByteArray("wayland-0")
        << "lumvik-xcb-host.example_3";
    QTest::newRow("a wayland compositor")
        << "wayland" << QByteArray(":0") << QByteArray("wayland-1")
        << "lumvik-wayland-wayland-1";
    // Outside the runtime folder the whole path counts, with its slashes replaced: "/run/w/..sock"
    // gives "_run_w_..sock".
    QTest::newRow("a compositor named by its path")
        << "wayland" << QByteArray() << QByteArray("/run/w/..sock")
        << "lumvik-wayland-_run_w_..sock";
    // With the folder taken off, this equals the row that gives plain "wayland-1", so both
    // spellings of one compositor lead to one instance name.
    QTest::newRow("its path in the runtime folder is its name")
        << "wayland" << QByteArray() << QByteArray("/run/user/7/wayland-1")
        << "lumvik-wayland-wayland-1";
    QTest::newRow("no name is wayland-0")
        << "wayland" << QByteArray() << QByteArray()
        << "lumvik-wayland-wayland-0";
  }

  void instanceName() {
    QFETCH(QString, platform);
    QFETCH(QByteArray, xDisplay);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QString, name);
    // The row with a path in the runtime folder depends on this value. Its closing slash checks
    // that "/run/user/7/" matches as the folder of "/run/user/7/wayland-1".
    qputenv("XDG_RUNTIME_DIR", "/run/user/7/");
    DisplaySession session;
    session.qtPlatform = platform;
    session.xDisplay = xDisplay;
    session.waylandDisplay = waylandDisplay;
    QCOMPARE(InstanceName(session), name);
  }

  void xDisplayName_data() {
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("name");
    const auto row = [](const char* rule, const char* display,
                        const char* name) {
      QTest::newRow(rule) << QByteArray(display) << QByteArray(name);
    };
    row("local display by number", ":151", ":151");
    row("unix: names the local socket", "unix:151", ":151");
    row("a screen is the same server", ":151.0", ":151");
    row("unix: with a screen", "unix:151.1", ":151");
    row("protocol named", "unix/:151", ":151");
    // The number counts, not its spelling: ":0151" and ":151" are one display.
    row("leading zero", ":0151", ":151");
    // The screen is dropped but the host is kept, so "localhost:151" does not become ":151".
    row("a host over the network stays apart", "localhost:151.0",
        "localhost:151");
    row("a remote host", "host.example:3.1", "host.example:3");
    // Without a colon there is no display number to read, so the text is returned unchanged.
    row("no display name comes back as it is", "kot", "kot");
  }

  void xDisplayName() {
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, name);
    QCOMPARE(XDisplayName(display), name);
  }
};

// This main creates a QCoreApplication, which loads no platform plugin. The tests can thus run
// without a display server, and changing QT_QPA_PLATFORM does not affect the running test program.
QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
