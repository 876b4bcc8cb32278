// SPDX-License-Identifier: MIT
#include "toolkit/platform/session.h"

#include "toolkit/platform/identity.h"
#include "toolkit/platform/program_icon.h"
#include "toolkit/platform/termination_signals.h"
#include "toolkit/platform/title_bars.h"
#include "toolkit/platform/window_system.h"

#include "report/locale.h"
#include "report/report.h"

#include <QApplication>
#include <QIcon>
#include <QThread>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tk {

namespace {
Session* running = nullptr;
}

struct Session::Impl {
    Impl(Session& session, int& argc, char** argv)
        : session(session), utf8((useUtf8Locale(), true)), app(argc, argv) {
        QApplication::setApplicationName(QString::fromLatin1(ProgramTitle));
        QApplication::setOrganizationName(QString::fromLatin1(ProgramTitle));
        QApplication::setApplicationVersion(
            QStringLiteral("%1.%2").arg(identity::VersionMajor).arg(identity::VersionMinor));
        QApplication::setDesktopFileName(QString::fromLatin1(identity::DesktopId));
        QApplication::setWindowIcon(programIcon());
        if (WindowSystem::current().drawsTitleBars())
            titleBars = std::make_unique<TitleBarRefresh>();
#if QT_CONFIG(sessionmanager)
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                         [this](QSessionManager&) { commitData(); });
#endif
    }
    Session& session;
    // Before the application object, which reads the locale.
    bool utf8;
    QApplication app;
    std::unique_ptr<TitleBarRefresh> titleBars; // where Qt draws them, while the application stands
    SessionWindow* main = nullptr;
    std::unique_ptr<TerminationSignals> terminationSignals;
    bool inLoop = false;
    bool ending = false;
    std::optional<int> loopStatus; // once run() has returned

    SessionWindow* liveMain() const {
        return session.mainWidget_ ? main : nullptr;
    }

    // The first signal closes the main window as its close box does, then ends the loop, nested
    // loops (a message box, the colour picker, a popup) included. The main window never refuses.
    void endSession() {
        if (ending)
            return;
        ending = true;
        if (SessionWindow* window = liveMain())
            window->close();
        QCoreApplication::exit(0);
    }

    void commitData() {
        if (SessionWindow* window = liveMain())
            window->commitData();
    }

    // Before Qt 6.11 the X11 connection ends the process with exit() when the display goes away,
    // from the event loop on this thread: the widgets still stand, so what closing would save can
    // still be saved.
    static void saveAtExit() {
        Session* session = Session::current();
        if (!session || !session->impl_->inLoop || session->impl_->ending)
            return;
        Impl& impl = *session->impl_;
        impl.ending = true;
        if (QThread::currentThread() != impl.app.thread()) {
            reportLine("the program is ending from another thread; nothing was saved");
            return;
        }
        impl.saveForLostDisplay();
    }

    void saveForLostDisplay() {
        reportLine("ending without a close (did the display go away?); saving what a close saves");
        commitData();
    }
};

Session::Session(int& argc, char** argv, ModalHost& desktop)
    : impl_(std::make_unique<Impl>(*this, argc, argv)), desktop_(desktop), modal_(&desktop) {
    running = this;
}

Session::~Session() {
    if (running == this)
        running = nullptr;
    // Once the loop has ended, whatever the program keeps is saved and its windows are gone, so
    // where stopping the platform's threads can hang the process ends here with the loop's status.
    if (impl_->loopStatus && WindowSystem::current().endsWithoutStoppingThreads()) {
        std::fflush(nullptr);
        std::_Exit(*impl_->loopStatus);
    }
}

Session* Session::current() {
    return running;
}

ModalHost& Session::modal() {
    for (HeldWork* work = heldWork_; work; work = work->outer_)
        work->finishNow();
    return *modal_;
}

void Session::setMainWindow(SessionWindow& window, QWidget& widget) {
    impl_->main = &window;
    impl_->ending = false; // a new main window, a new session
    mainWidget_ = &widget;
    if (!impl_->terminationSignals)
        impl_->terminationSignals =
            std::make_unique<TerminationSignals>([impl = impl_.get()](int) { impl->endSession(); });
}

void Session::commitData() {
    impl_->commitData();
}

int Session::run() {
    // Exit handlers run in the reverse order of their registration, and Qt's own global objects
    // go with handlers registered when each is first used. Registered here, once Load has read the
    // settings, this one runs while everything the save needs still stands.
    static const bool registered = std::atexit(&Impl::saveAtExit) == 0;
    if (!registered)
        reportLine("cannot save when the display goes away: atexit failed");
    impl_->inLoop = true;
    int status = QApplication::exec();
    impl_->inLoop = false;
    // From Qt 6.11 the X11 connection ends the loop, and not the process, when the display goes
    // away: a loop that ends while the main window is open and no session end began is that.
    if (!impl_->ending && mainWidget_ && mainWidget_->isVisible()) {
        impl_->ending = true;
        impl_->saveForLostDisplay();
    }
    // Asked once the loop is over: a close the user began and the session took over decides what
    // it left only as it ends.
    if (status == 0 && impl_->ending && impl_->main && impl_->main->closedUnsaved())
        status = UnsavedStatus;
    impl_->loopStatus = status;
    return status;
}

} // namespace tk
