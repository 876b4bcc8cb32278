// SPDX-License-Identifier: MIT
// What the program tells the desktop about itself: its icon on every window, its desktop id and
// version, and the one line it gives instead of starting when there is no display.

#include "strip_fixture.h"
#include "toolkit/platform/display_check.h"
#include "toolkit/platform/identity.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QTimer>

#include <malloc.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace {

// An environment made of the given variables only.
struct FakeEnvironment {
    // A variable that is missing here reads as null, while one stored with an empty value reads as
    // "". The rows with empty values depend on that difference.
    QMap<QByteArray, QByteArray> variables;
    // The returned function keeps a pointer to this object and hands out pointers into the map, so
    // the environment must outlive it and stay unchanged while a result is in use.
    tk::EnvLookup lookup() const {
        return [this](const char* name) -> const char* {
            const auto found = variables.constFind(name);
            return found == variables.constEnd() ? nullptr : found->constData();
        };
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindowCarriesTheInstalledIcon() {
        ShownForm s;
        const QIcon icon = tk::widgetOf(s.form->window)->windowIcon();
        QVERIFY(!icon.isNull());
        // The small sizes only: the larger views take the theme's icon from the desktop entry.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
        // The ratio of 1.0 asks for exactly size by size pixels, whatever the scale of the screen,
        // so the picture can be compared with the file pixel by pixel.
        for (const int size : {16, 32, 48}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QStringLiteral("no %1 px picture").arg(size)));
            // Exactly the picture that goes into the icon theme, not a scaled neighbour. Compared
            // premultiplied, as a pixmap holds it, so the corners' soft edges compare exactly.
            const QImage shown = icon.pixmap(QSize(size, size), 1.0)
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage installed =
                QImage(QStringLiteral(TESSAVINE_DESKTOP_DIR "/icon-%1.png").arg(size))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A file that cannot be read gives a null image. Checking that first tells a missing
            // file apart from a picture that differs.
            QVERIFY(!installed.isNull());
            QCOMPARE(shown, installed);
        }
    }

    // Nothing here sets these values, so they must be in place on the application object before
    // the tests run.
    void namesAndVersionComeFromTheBuild() {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(TESSAVINE_DESKTOP_ID));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(TESSAVINE_VERSION));
    }

    void missingDisplay_data() {
        QTest::addColumn<QStringList>("environment"); // NAME=value, one each
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // the line, or empty when the program may start

        const QString none =
            "tessavine: cannot start without a display: run it inside an X11 or Wayland desktop ";
        QTest::newRow("nothing set")
            << QStringList{} << QStringList{} << none + "(DISPLAY and WAYLAND_DISPLAY are unset)";
        QTest::newRow("empty values count as unset")
            << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << QStringList{}
            << none + "(DISPLAY and WAYLAND_DISPLAY are unset)";
        QTest::newRow("X11 session") << QStringList{"DISPLAY=:0"} << QStringList{} << QString();
        // Only wayland-1 in /run/user/1000 has a compositor (see missingDisplay below).
        const QString runtime = "XDG_RUNTIME_DIR=/run/user/1000";
        QTest::newRow("Wayland session")
            << QStringList{"WAYLAND_DISPLAY=wayland-1", runtime} << QStringList{} << QString();
        QTest::newRow("Wayland session, the socket by its path")
            << QStringList{"WAYLAND_DISPLAY=/run/user/1000/wayland-1"} << QStringList{}
            << QString();
        QTest::newRow("a socket handed over")
            << QStringList{"WAYLAND_SOCKET=5", "QT_QPA_PLATFORM=wayland"} << QStringList{}
            << QString();
        const QString dead = "tessavine: cannot reach the Wayland display ";
        QTest::newRow("WAYLAND_DISPLAY left from a session that is gone")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", runtime} << QStringList{}
            << dead + "\"wayland-9\" that WAYLAND_DISPLAY names: is its compositor running?";
        QTest::newRow("-platform wayland, WAYLAND_DISPLAY gone, X there")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", runtime, "DISPLAY=:0"}
            << QStringList{"tessavine", "-platform", "wayland"}
            << dead + "\"wayland-9\" that WAYLAND_DISPLAY names: is its compositor running?";
        QTest::newRow("WAYLAND_DISPLAY gone, X there")
            << QStringList{"WAYLAND_DISPLAY=wayland-9", runtime, "DISPLAY=:0"} << QStringList{}
            << QString();
        QTest::newRow("WAYLAND_DISPLAY a name, no runtime folder to find it in")
            << QStringList{"WAYLAND_DISPLAY=wayland-1"} << QStringList{}
            << dead + "\"wayland-1\" that WAYLAND_DISPLAY names: is its compositor running?";
        QTest::newRow("xcb asked, only Wayland there")
            << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY=wayland-0"} << QStringList{}
            << none + "(QT_QPA_PLATFORM asks for \"xcb\" and DISPLAY is unset)";
        QTest::newRow("wayland asked, only X11 there")
            << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:0"} << QStringList{}
            << none + "(QT_QPA_PLATFORM asks for \"wayland\" and WAYLAND_DISPLAY is unset)";
        QTest::newRow("platform options are not part of the name")
            << QStringList{"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:1"} << QStringList{}
            << QString();
        QTest::newRow("fallback list, second one there")
            << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:0"} << QStringList{}
            << QString();
        QTest::newRow("fallback list, none there")
            << QStringList{"QT_QPA_PLATFORM=wayland-egl;xcb"} << QStringList{}
            << none + "(QT_QPA_PLATFORM asks for \"wayland-egl;xcb\" and DISPLAY and "
                      "WAYLAND_DISPLAY are unset)";
        QTest::newRow("a platform without a display")
            << QStringList{"QT_QPA_PLATFORM=offscreen"} << QStringList{} << QString();
        QTest::newRow("-platform overrides the variable")
            << QStringList{"QT_QPA_PLATFORM=xcb"}
            << QStringList{"tessavine", "-platform", "offscreen"} << QString();
        QTest::newRow("-platform naming a missing display")
            << QStringList{"DISPLAY=:0"} << QStringList{"tessavine", "-platform", "wayland"}
            << none + "(-platform asks for \"wayland\" and WAYLAND_DISPLAY is unset)";
        QTest::newRow("-display names the X server")
            << QStringList{} << QStringList{"tessavine", "-display", ":3"} << QString();
        QTest::newRow("a control character cannot break the line")
            << QStringList{"QT_QPA_PLATFORM=wayland\nx\x1b[31m"} << QStringList{}
            << none + "(QT_QPA_PLATFORM asks for \"wayland\\nx\\x1b[31m\" and WAYLAND_DISPLAY "
                      "is unset)";
        // Only ":0", ":1" and ":3" answer (see missingDisplay below).
        const QString gone = "tessavine: cannot reach the X display ";
        QTest::newRow("DISPLAY left from a session that is gone")
            << QStringList{"DISPLAY=:9"} << QStringList{}
            << gone + "\":9\" that DISPLAY names: is its X server running?";
        QTest::newRow("xcb asked, DISPLAY gone")
            << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9.0"} << QStringList{}
            << gone + "\":9.0\" that DISPLAY names: is its X server running?";
        QTest::newRow("-display naming a server that is gone")
            << QStringList{"DISPLAY=:0"} << QStringList{"tessavine", "-display", ":9"}
            << gone + "\":9\" that -display names: is its X server running?";
        QTest::newRow("DISPLAY gone, Wayland there")
            << QStringList{"DISPLAY=:9", "WAYLAND_DISPLAY=wayland-1", runtime} << QStringList{}
            << QString();
        QTest::newRow("DISPLAY and WAYLAND_DISPLAY both gone")
            << QStringList{"DISPLAY=:9", "WAYLAND_DISPLAY=wayland-9", runtime} << QStringList{}
            << gone + "\":9\" that DISPLAY names: is its X server running?";
        QTest::newRow("DISPLAY gone, a control character in its name, shown escaped")
            << QStringList{"DISPLAY=:9\x1b[2J"} << QStringList{}
            << gone + "\":9\\x1b[2J\" that DISPLAY names: is its X server running?";
    }
    void missingDisplay() {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        FakeEnvironment env;
        for (const QString& entry : environment)
            env.variables.insert(entry.section('=', 0, 0).toUtf8(), entry.section('=', 1).toUtf8());
        std::vector<QByteArray> held;
        for (const QString& a : arguments)
            held.push_back(a.toUtf8());
        std::vector<std::string_view> args;
        for (const QByteArray& a : held)
            args.emplace_back(a.constData(), a.size());

        const auto answers = [](std::string_view display) {
            return display == ":0" || display == ":1" || display == ":3";
        };
        const auto listens = [](const std::string& socket) {
            return socket == "/run/user/1000/wayland-1";
        };
        const std::optional<std::string> line =
            tk::missingDisplay(env.lookup(), args, answers, listens);
        QCOMPARE(line ? QString::fromStdString(*line) : QString(), expected);
    }

    // A message box shown again and again, as a long session shows "Click Cut" and About, holds no
    // more memory than the first one did: nothing of a box outlives it. Measured on the heap,
    // which is where a leak shows; resident memory hides it in pages already there.
    void manyBoxesHoldNoMemory_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("\"Click Cut\", no icon") << tk::MsgBoxStyle::OkOnly;
        QTest::newRow("About, an information icon") << tk::MsgBoxStyle::Information;
    }
    void manyBoxesHoldNoMemory() {
        QFETCH(int, style);
        ShownForm s;
        tk::Application& app = tk::Application::instance();
        app.setModalHost(nullptr);
        const auto inUse = [] {
            const struct mallinfo2 m = mallinfo2();
            return std::size_t(m.uordblks + m.hblkhd);
        };
        int shown = 0;
        // Each box is painted, as on a screen, then answered with Return.
        const auto showBoxes = [&](int count) {
            for (int i = 0; i < count; ++i) {
                QTimer::singleShot(0, qApp, [&] {
                    QWidget* box = QApplication::activeModalWidget();
                    if (!box)
                        return;
                    if (QTest::qWaitForWindowExposed(box))
                        ++shown;
                    box->grab();
                    QTest::keyClick(box, Qt::Key_Return);
                });
                app.msgBox("Click Cut", style);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
        };
        // What fills once: fonts, the style's pictures, Qt's first-use caches, the allocator's
        // own lists; then a long run of boxes, which must not hold a box's worth more each time.
        showBoxes(100);
        const std::size_t before = inUse();
        if (before == 0)
            QSKIP("this allocator does not report what it holds");
        showBoxes(300);
        const std::size_t after = inUse();
        QCOMPARE(shown, 400);
        QVERIFY2(
            after < before + 32 * 1024,
            qPrintable(
                QStringLiteral("300 boxes grew the heap by %1 bytes").arg(qint64(after - before))));
    }

    // Qt's Wayland plugin connects to wayland-0 in the runtime directory when WAYLAND_DISPLAY is
    // unset; refusing to start there would lock out a working desktop. A socket that nothing
    // listens on any more, left by a compositor that is gone, is no desktop. Real sockets here.
    void defaultWaylandSocket() {
        QTemporaryDir runtime;
        FakeEnvironment env;
        env.variables = {{"QT_QPA_PLATFORM", "wayland"},
                         {"XDG_RUNTIME_DIR", runtime.path().toUtf8()}};
        const auto said = [&] {
            const auto line = tk::missingDisplay(env.lookup(), {});
            return line ? QString::fromStdString(*line) : QString();
        };
        QCOMPARE(said(), "tessavine: cannot start without a display: run it inside an X11 or "
                         "Wayland desktop (QT_QPA_PLATFORM asks for \"wayland\" and "
                         "WAYLAND_DISPLAY is unset)");
        const QByteArray path = QFile::encodeName(runtime.filePath("wayland-0"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(fd, 1) == 0);
        QCOMPARE(said(), QString());
        ::close(fd); // the socket stays behind, as a compositor that died leaves it
        QVERIFY(QFile::exists(runtime.filePath("wayland-0")));
        QCOMPARE(said(), "tessavine: cannot reach the Wayland display \"wayland-0\" in "
                         "XDG_RUNTIME_DIR: is its compositor running?");
    }
};

TESSAVINE_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
