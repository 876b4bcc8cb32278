// SPDX-License-Identifier: MIT
// The end of the desktop session: termination signals close the main window through its close
// path and end the loop with 0; the session manager's save request saves without closing.

#include "dialogs/dialog_owner.h"
#include "fresh_settings.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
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

    // The loop ended from elsewhere while the main window is open, as Qt 6.11's X11 connection
    // ends it when the display goes away: what a close saves is saved, the window stays as it was
    // and the loop's status is the program's.
    void aLoopEndedUnderTheOpenWindowSaves() {
        Session s;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(runLoop(), 1);
        QVERIFY(s.form->window.isOpen());
        QCOMPARE(s.storedKeys(), 26);
        QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
        QCOMPARE(s.stored("Color/1"), "255");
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

    // A save that fails as the user closes the main window is put to the user, in one box with
    // the palette dialog's when that closes with it: try again, or close without saving.
    void aFailedSaveAtTheUsersCloseAsks_data() {
        QTest::addColumn<bool>("withForm2");
        QTest::addColumn<QList<int>>("answers"); // 0 Try Again, 1 Close Without Saving
        QTest::addColumn<bool>("putRight");      // the cause is put right while the box shows
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("keys"); // in the file afterwards
        QTest::newRow("close without saving") << false << QList<int>{1} << false << 1 << 0;
        QTest::newRow("Escape closes without saving") << false << QList<int>{} << false << 1 << 0;
        QTest::newRow("try again once the cause is put right")
            << false << QList<int>{0} << true << 1 << 22;
        QTest::newRow("try again while it still fails")
            << false << QList<int>{0, 0, 1} << false << 3 << 0;
        QTest::newRow("the palette dialog's save in the same box")
            << true << QList<int>{0} << true << 1 << 26;
    }
    void aFailedSaveAtTheUsersCloseAsks() {
        QFETCH(bool, withForm2);
        QFETCH(QList<int>, answers);
        QFETCH(bool, putRight);
        QFETCH(int, questions);
        QFETCH(int, keys);
        Session s(withForm2);
        const QString folder = s.config.path() + "/Tessavine";
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        for (int answer : answers)
            s.modal.answers.push_back(std::size_t(answer));
        s.modal.whileQuestionShown = [&] {
            if (putRight)
                QFile::remove(folder);
        };
        s.form->window.close();

        QVERIFY(!s.form->window.isOpen());
        QCOMPARE(int(s.modal.questions.size()), questions);
        const QString why = "The settings could not be saved to " + s.config.settingsFile() + ": " +
                            folder + " is not a directory.";
        for (const auto& q : s.modal.questions) {
            QCOMPARE(QString::fromStdString(q.text), why);
            QCOMPARE(q.style, tk::MsgBoxStyle::Exclamation);
            QCOMPARE(q.title, std::string("Tessavine"));
            QCOMPARE(q.choices, (std::vector<std::string>{"&Try Again", "&Close Without Saving"}));
        }
        QCOMPARE(s.storedKeys(), keys);
        if (keys > 0)
            QCOMPARE(s.stored("ImageToolbar/MainLeft4"), "-210");
        if (keys == 26)
            QCOMPARE(s.stored("Color/1"), "255");
    }

    // The session's closes have no one to ask: the store's line on stderr says it, and the
    // program's status, 3, which no clean end gives; even a question the user has open gives way
    // to the session.
    void theSessionsCloseAsksNothing_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void theSessionsCloseAsksNothing() {
        QFETCH(int, signal);
        Session s;
        QFile blocker(s.config.path() + "/Tessavine");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        std::raise(signal);
        QCOMPARE(runLoop(), 3);
        QVERIFY(!s.form->window.isOpen());
        QCOMPARE(int(s.modal.questions.size()), 0);
    }
    void theSessionTakesOverAQuestionOpenAtTheClose() {
        Session s(false);
        QFile blocker(s.config.path() + "/Tessavine");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        s.modal.answers = {0, 0};
        s.modal.whileQuestionShown = [&] { s.form->window.closeForSession(); };
        s.form->window.close();
        QVERIFY(!s.form->window.isOpen());
        QCOMPARE(int(s.modal.questions.size()), 1);
    }

    // The desktop's own box: owned by the main window, its two buttons, and a signal ends it.
    void theRealQuestionGivesWayToASignal() {
        Session s(false);
        tk::Application::instance().setModalHost(nullptr);
        QFile blocker(s.config.path() + "/Tessavine");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList buttons;
        QWidget* owner = nullptr;
        QTimer::singleShot(0, qApp, [&] { s.form->window.close(); });
        QTimer::singleShot(300, qApp, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                for (QAbstractButton* button : box->buttons())
                    buttons << button->text();
                buttons << box->windowTitle() << box->defaultButton()->text();
            }
            std::raise(SIGTERM);
        });
        QCOMPARE(runLoop(), 3);
        QCOMPARE(owner, tk::widgetOf(s.form->window));
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{"&Close Without Saving", "&Try Again", "&Try Again", "Tessavine"}));
        QVERIFY(!s.form->window.isOpen());
    }

    // A folder's name is shown as it is spelt: markup in it neither renders nor hides the path.
    void theRealQuestionShowsNamesAsPlainText() {
        Session s(false);
        tk::Application::instance().setModalHost(nullptr);
        const QString config =
            s.config.path() + "/<font color=red size=7>big<br>Enter your password below:";
        QVERIFY(QDir().mkpath(config));
        QFile blocker(config + "/Tessavine");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QString shown;
        int format = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            auto* label = box ? box->findChild<QLabel*>("qt_msgbox_label") : nullptr;
            if (!label)
                return;
            poll.stop();
            shown = label->text();
            format = int(label->textFormat());
            std::raise(SIGTERM);
        });
        poll.start(20);
        QTimer::singleShot(0, qApp, [&] { s.form->window.close(); });
        QCOMPARE(runLoop(), 3);
        QCOMPARE(format, int(Qt::PlainText));
        QCOMPARE(shown, "The settings could not be saved to " + config +
                            "/Tessavine/Tessavine.conf: " + config +
                            "/Tessavine is not a directory.");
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
