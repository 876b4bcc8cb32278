// SPDX-License-Identifier: MIT
#include "toolkit/platform/application.h"

#include "toolkit/accessibility/accessibility.h"
#include "toolkit/pane/repaint_batch.h"
#include "toolkit/platform/fixed_frame.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/termination_signals.h"
#include "toolkit/widgets/main_window.h"
#include "toolkit/widgets/popup_buttons.h"
#include "toolkit/widgets/qt_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QWindow>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tk {

namespace {
Application* running = nullptr;
}

struct Application::Impl {
    Impl(int& argc, char** argv) : app(argc, argv) {
        QApplication::setApplicationName(QString::fromLatin1(Title));
        QApplication::setOrganizationName(QString::fromLatin1(Title));
        QApplication::setApplicationVersion(
            QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor));
        QApplication::setDesktopFileName(QString::fromLatin1(identity::DesktopId));
        QApplication::setWindowIcon(programIcon());
        QAccessible::installFactory(&accessibleFor);
#if QT_CONFIG(sessionmanager)
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                         [this](QSessionManager&) { commitData(); });
#endif
    }
    // The PNGs that are installed into the icon theme, so the window shows the launcher's icon
    // even when the program runs from its build directory.
    static QIcon programIcon() {
        QIcon icon;
        for (const QFileInfo& file : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
            icon.addFile(file.filePath());
        return icon;
    }
    ~Impl() {
        QAccessible::removeFactory(&accessibleFor);
    }
    QApplication app;
    MainWindow* main = nullptr;
    QPointer<QWidget> mainWidget; // tells whether `main` still exists
    std::unique_ptr<TerminationSignals> terminationSignals;
    bool inLoop = false;
    bool ending = false;
    std::optional<int> loopStatus; // once run() has returned

    MainWindow* liveMain() const {
        return mainWidget ? main : nullptr;
    }

    // The first signal closes the main window as its close box does, then ends the loop, nested
    // loops (a message box, the colour picker, a popup) included. The main window never refuses.
    void endSession() {
        if (ending)
            return;
        ending = true;
        if (MainWindow* window = liveMain())
            window->close();
        QCoreApplication::exit(0);
    }

    void commitData() {
        if (MainWindow* window = liveMain())
            window->commitData();
    }

    // Qt's X11 connection ends the process with exit() when the display goes away, from the event
    // loop on this thread: the widgets still stand, so what closing would save can still be saved.
    static void saveAtExit() {
        Application* app = Application::current();
        if (!app || !app->impl_->inLoop || app->impl_->ending)
            return;
        Impl& impl = *app->impl_;
        impl.ending = true;
        if (QThread::currentThread() != impl.app.thread()) {
            std::fputs("the program is ending from another thread; nothing was saved\n", stderr);
            return;
        }
        std::fputs("ending without a close (did the display go away?); saving what a close saves\n",
                   stderr);
        impl.commitData();
    }
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
    running = this;
}

Application::~Application() {
    if (running == this)
        running = nullptr;
    // Qt 6.4's Wayland plugin can hang for good while it stops its event threads: the main thread
    // waits for a reader thread that waits for another reader already gone. Once the loop has
    // ended, whatever the program keeps is saved and its windows are gone, so it ends here with
    // the loop's status instead of waiting on that.
    if (impl_->loopStatus && onWayland()) {
        std::fflush(nullptr);
        std::_Exit(*impl_->loopStatus);
    }
}

Application& Application::instance() {
    return *running;
}

Application* Application::current() {
    return running;
}

ModalHost& Application::modal() {
    RepaintBatch::flushOpen();
    return *modal_;
}

void Application::setMainWindow(MainWindow& window) {
    impl_->main = &window;
    impl_->ending = false; // a new main window, a new session
    impl_->mainWidget = widgetOf(window);
    if (!impl_->terminationSignals)
        impl_->terminationSignals =
            std::make_unique<TerminationSignals>([impl = impl_.get()](int) { impl->endSession(); });
}

MainWindow* Application::mainWindow() const {
    return impl_->liveMain();
}

void Application::commitData() {
    impl_->commitData();
}

int Application::run() {
    // Exit handlers run in the reverse order of their registration, and Qt's own global objects
    // go with handlers registered when each is first used. Registered here, once Load has read the
    // settings, this one runs while everything the save needs still stands.
    static const bool registered = std::atexit(&Impl::saveAtExit) == 0;
    if (!registered)
        std::fputs("cannot save when the display goes away: atexit failed\n", stderr);
    impl_->inLoop = true;
    const int status = QApplication::exec();
    impl_->inLoop = false;
    impl_->loopStatus = status;
    return status;
}

namespace {

// The window a modal box or a popup belongs to: the main window, whichever window has the focus,
// so that the compositor places it over the main window. Without one, the active window.
QWidget* anchorWindow() {
    if (MainWindow* main = Application::instance().mainWindow())
        return widgetOf(*main);
    return QApplication::activeWindow();
}

// The picker belongs to the dialog that asked for it, when that dialog is ours and active.
QWidget* pickerOwner() {
    if (QWidget* active = QApplication::activeWindow(); active && !active->isHidden())
        return active;
    return anchorWindow();
}

// A message box sizes itself to its text and leaves the title 50 pixels beside it, too few for a
// title bar that also holds the window's icon and three buttons: a short message got the title
// "." instead of "Tessavine". Title bars mostly set the title in bold and make their buttons about
// as tall as the bar, a little taller than a line of text.
void leaveRoomForTitle(QMessageBox& box) {
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 8;
    // On Wayland Qt draws the title bar itself and centres the title over the whole bar, so the
    // room its icon and three buttons take on the right is needed on the left as well: "Click
    // Cut" showed "Tessavin".
    const bool centredTitle = onWayland();
    const int beside =
        centredTitle ? 2 * (3 * button + metrics.height()) : 4 * button + 2 * metrics.height();
    const int width = metrics.horizontalAdvance(box.windowTitle()) + beside;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void DesktopModalHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(style == MsgBoxStyle::Information ? QMessageBox::Information
                                                      : QMessageBox::NoIcon,
                    toQString(title), toQString(text), QMessageBox::Ok, anchorWindow());
    leaveRoomForTitle(box);
    new FixedFrame(box, FixedFrame::Taskbar::Listed); // owned by the box
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<Colour> DesktopModalHost::pickColour(Colour initial, const std::string& title) {
    const QColor start = resolveColour(initial, QApplication::palette());
    const QColor picked = QColorDialog::getColor(start, pickerOwner(), toQString(title));
    if (!picked.isValid())
        return std::nullopt;
    return Colour(picked.red()) | (Colour(picked.green()) << 8) | (Colour(picked.blue()) << 16);
}

namespace {

// Both ways of showing the strip's popup, at the pointer or from the keyboard, behave alike.
void showPopup(Menu& menu, QPoint at, bool fromKeyboard) {
    QMenu* qmenu = qmenuOf(menu);
    qmenu->setDefaultAction(nullptr);
    const PopupButtons leftOrRight(*qmenu);
    // A popup's position is relative to its transient parent; without one, Qt's Wayland plugin
    // takes whichever window has the focus, and the menu lands away from the pointer. The menu
    // stays owned by its Menu: only its window is tied to the anchor.
    if (QWidget* anchor = anchorWindow(); anchor && anchor->windowHandle()) {
        qmenu->winId();
        qmenu->windowHandle()->setTransientParent(anchor->windowHandle());
    }
    if (fromKeyboard)
        selectFirstItemOnceShown(*qmenu);
    qmenu->exec(at);
}

} // namespace

void DesktopModalHost::popupMenu(Menu& menu) {
    showPopup(menu, QCursor::pos(), false);
}

void DesktopModalHost::popupMenuAt(Menu& menu, ScreenPoint at) {
    showPopup(menu, QPoint(at.x, at.y), true);
}

} // namespace tk
