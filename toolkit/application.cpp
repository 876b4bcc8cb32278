#include "toolkit/application.h"

#include "toolkit/popup_buttons.h"
#include "toolkit/qt_bridge.h"
#include "toolkit/qt_menu.h"
#include "toolkit/repaint_batch.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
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
        QApplication::setDesktopFileName(QStringLiteral("tessavine"));
    }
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

void DesktopModalHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(
        style == MsgBoxStyle::Information ? QMessageBox::Information : QMessageBox::NoIcon,
        toQString(title), toQString(text), QMessageBox::Ok, QApplication::activeWindow());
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

} // namespace tk
