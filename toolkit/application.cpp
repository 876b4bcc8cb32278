#include "toolkit/application.h"

#include "toolkit/accessibility.h"
#include "toolkit/popup_buttons.h"
#include "toolkit/qt_bridge.h"
#include "toolkit/qt_menu.h"
#include "toolkit/repaint_batch.h"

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
    }
    // The PNGs that are installed into the icon theme, so the window shows the launcher's icon
    // even when the program runs from its build directory.
    static QIcon programIcon() {
        QIcon icon;
        for (const QFileInfo& file : QDir(QStringLiteral(":/icon")).entryInfoList(QDir::Files))
            icon.addFile(file.filePath());
        return icon;
    }
    ~Impl() { QAccessible::removeFactory(&accessibleFor); }
    QApplication app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
    running = this;
}

Application::~Application() {
    if (running == this)
        running = nullptr;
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

int Application::run() {
    return QApplication::exec();
}

namespace {

// A message box sizes itself to its text and leaves the title 50 pixels beside it, too few for a
// title bar that also holds the window's icon and three buttons: a short message got the title
// "." instead of "Tessavine". Title bars mostly set the title in bold and make their buttons about
// as tall as the bar, a little taller than a line of text.
void leaveRoomForTitle(QMessageBox& box) {
    QFont font = box.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = metrics.height() + 8;
    const int width =
        metrics.horizontalAdvance(box.windowTitle()) + 4 * button + 2 * metrics.height();
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void DesktopModalHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(
        style == MsgBoxStyle::Information ? QMessageBox::Information : QMessageBox::NoIcon,
        toQString(title), toQString(text), QMessageBox::Ok, QApplication::activeWindow());
    leaveRoomForTitle(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::optional<Colour> DesktopModalHost::pickColour(Colour initial, const std::string& title) {
    const QColor start = resolveColour(initial, QApplication::palette());
    const QColor picked =
        QColorDialog::getColor(start, QApplication::activeWindow(), toQString(title));
    if (!picked.isValid())
        return std::nullopt;
    return Colour(picked.red()) | (Colour(picked.green()) << 8) | (Colour(picked.blue()) << 16);
}

void DesktopModalHost::popupMenu(Menu& menu) {
    QMenu* qmenu = qmenuOf(menu);
    qmenu->setDefaultAction(nullptr);
    const PopupButtons leftOrRight(*qmenu);
    qmenu->exec(QCursor::pos());
}

void DesktopModalHost::popupMenuAt(Menu& menu, ScreenPoint at) {
    QMenu* qmenu = qmenuOf(menu);
    qmenu->setDefaultAction(nullptr);
    qmenu->exec(QPoint(at.x, at.y));
}

} // namespace tk
