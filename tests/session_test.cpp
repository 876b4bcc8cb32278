// SPDX-License-Identifier: MIT
// The end of the desktop session: termination signals close the main window through its close
// path and end the loop with 0; the session manager's save request saves without closing.

#include "dialogs/dialog_owner.h"
#include "fresh_settings.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QTimer>

#include <csignal>

namespace {

// The program as main() puts it together, with the strip and the palette dialog changed so that
// what a save writes differs from both the design and the file's start.
struct Session : ShownForm {
    std::unique_ptr<DialogOwner> owner = std::make_unique<DialogOwner>(*form);
    Form2* form2 = nullptr;

    explicit Session(bool withForm2 = true) {
        tk::Application::instance().setMainWindow(form->window);
        form->ToggleFirstIcon(); // the removed layout: -210 for the cut icon
        if (withForm2) {
            form->mnuPaletColor.trigger();
            settle();
            form2 = owner->form2();
            QTest::mouseClick(tk::widgetOf(form2->PictureColor(17)), Qt::LeftButton);
        }
    }
    ~Session() { owner.reset(); }

    QString stored(const char* key) const {
        return FreshSettings(config.settingsFile())->value(key).toString();
    }
    int storedKeys() const { return int(FreshSettings(config.settingsFile())->allKeys().size()); }
};

// Runs the real event loop; a loop that nothing ends would hang the test, so a timer ends it with
// a status no signal path gives.
int runLoop() {
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    return tk::Application::instance().run();
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT
  private slots:
    void aSignalClosesThroughTheClosePathAndEndsWithZero_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM, as a logout sends") << SIGTERM;
        QTest::newRow("SIGINT, Ctrl+C in the terminal") << SIGINT;
        QTest::newRow("SIGHUP, the terminal went away") << SIGHUP;
    }
    void aSignalClosesThroughTheClosePathAndEndsWithZero() {
        QFETCH(int, signal);
        Session s;
        QVERIFY(s.form2);
        std::raise(signal);
        QCOMPARE(runLoop(), 0);
        QVERIFY(!s.form->window.isOpen());
        QVERIFY(!s.owner->form2());
        QCOMPARE(s.storedKeys(), 26); // 22 positions, the palette's four
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
        QCOMPARE(s.stored("Shape5/MainLeft0"), "-190");
        QCOMPARE(s.stored("Color/1"), "255"); // swatch 17, red
    }

    // The handler only writes into a pipe, so signals raised while Unload saves wait for the loop,
    // which never sees them: the save runs once, to its end.
    void signalsDuringTheSaveDoNotInterruptIt() {
        Session s(false);
        int unloads = 0;
        auto unload = s.form->window.onUnload;
        s.form->window.onUnload = [&] {
            ++unloads;
            std::raise(SIGTERM);
            std::raise(SIGINT);
            unload();
        };
        std::raise(SIGHUP);
        QCOMPARE(runLoop(), 0);
        QCOMPARE(unloads, 1);
        QCOMPARE(s.storedKeys(), 22);
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
    }

    // A box on screen runs its own loop; the signal ends that one too, after the save.
    void aSignalWhileAMessageBoxIsOpenStillSavesAndEnds() {
        Session s(false);
        tk::Application::instance().setModalHost(nullptr);
        bool boxShown = false;
        QTimer::singleShot(0, qApp, [&] { s.form->mnuAbout.trigger(); });
        QTimer::singleShot(300, qApp, [&] {
            boxShown = QApplication::activeModalWidget() != nullptr;
            std::raise(SIGTERM);
        });
        QCOMPARE(runLoop(), 0);
        QVERIFY(boxShown);
        QVERIFY(!s.form->window.isOpen());
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
    }

    void theSessionManagersSaveRequestSavesWithoutClosing() {
        Session s;
        QVERIFY(s.form2);
        tk::Application::instance().commitData();
        QCOMPARE(s.storedKeys(), 26);
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
        QCOMPARE(s.stored("Color/1"), "255");
        QCOMPARE(s.stored("Config/FontName"), "Tahoma");
        QVERIFY(s.form->window.isOpen());
        QCOMPARE(s.owner->form2(), s.form2);
        QVERIFY(tk::widgetOf(s.form2->window)->isVisible());

        // What it saved is the state at the request: later changes wait for the close.
        s.form->ToggleFirstIcon();
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
        s.form->window.close();
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "130");
    }
};

TESSAVINE_TEST_MAIN(SessionTest)
#include "session_test.moc"
