// SPDX-License-Identifier: MIT
#include "toolkit/widgets/desktop_modal_host.h"

#include "toolkit/platform/fixed_frame.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/platform/window_system.h"
#include "toolkit/widgets/popup_buttons.h"
#include "toolkit/widgets/qt_menu.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QWindow>

#include <map>

namespace tk {

namespace {

// A window that a dialog may belong to: one on the screen. A dialog owned by a hidden or minimised
// window is kept out of sight with it, or placed over where that window would be.
QWidget* ifShown(QWidget* window) {
    return window && window->isVisible() && !window->isMinimized() ? window : nullptr;
}

// The window a modal box or a popup belongs to: the main window, whichever window has the focus,
// so that the compositor places it over the main window. Without one, the active window; without
// that, none, and the desktop places it.
QWidget* anchorWindow() {
    if (const Session* session = Session::current())
        if (QWidget* shown = ifShown(session->mainWidget()))
            return shown;
    return ifShown(QApplication::activeWindow());
}

// The picker belongs to the dialog that asked for it, when that dialog is ours and active.
QWidget* pickerOwner() {
    if (QWidget* active = ifShown(QApplication::activeWindow()))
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
    // Where the title is centred over the whole bar, the room its icon and three buttons take on
    // the right is needed on the left as well: on Wayland "Click Cut" showed "Tessavin".
    const bool centredTitle = WindowSystem::current().centresTitles();
    const int beside =
        centredTitle ? 2 * (3 * button + metrics.height()) : 4 * button + 2 * metrics.height();
    const int width = metrics.horizontalAdvance(box.windowTitle()) + beside;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The style gives a box's standard buttons their icons afresh for every box, and Qt's pixmap cache
// keeps what each fresh icon drew under that icon's own key: about 2 KB more with every box shown,
// for as long as the program runs. The first box's icons serve every later box, so only the first
// box draws any; they go with the application.
// Kept by standard button, and by the negative of a box's icon kind.
std::map<int, QIcon>& buttonIcons() {
    static std::map<int, QIcon> icons;
    static const bool cleared = (qAddPostRoutine([] { icons.clear(); }), true);
    (void)cleared;
    return icons;
}

// The box's own picture, likewise: made from a fresh icon for every box, each one's pixmaps stayed
// in the cache (about 11 KB a box on Qt 6.8). The box is made without its standard icon and given
// the picture the style's icon of that kind draws at the style's size, drawn from one kept icon.
void showIcon(QMessageBox& box, QMessageBox::Icon kind) {
    QStyle::StandardPixmap picture;
    switch (kind) {
    case QMessageBox::Information:
        picture = QStyle::SP_MessageBoxInformation;
        break;
    case QMessageBox::Warning:
        picture = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        picture = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        picture = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return;
    }
    QIcon& kept = buttonIcons()[-int(kind)];
    if (kept.isNull())
        kept = box.style()->standardIcon(picture, nullptr, &box);
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    box.setIconPixmap(kept.pixmap(QSize(size, size), box.devicePixelRatioF()));
}

void reuseButtonIcons(QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
        const int which = int(box.standardButton(button));
        if (which == QMessageBox::NoButton || button->icon().isNull())
            continue;
        QIcon& kept = buttonIcons()[which];
        if (kept.isNull())
            kept = button->icon();
        else
            button->setIcon(kept);
    }
}

// A screen reader announces an alert by its description, or else by the labels inside it. Those
// of Qt 6.6's time and later take the description first and only labels of three words or more,
// so "Click Cut" went unsaid; those of Qt 6.4's time say the labels and then the description too,
// which would say it twice. So the box describes itself where that is what is read.
void describeForScreenReaders([[maybe_unused]] QMessageBox& box) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    box.setAccessibleDescription(box.text());
#endif
}

// Qt's colour picker keeps the custom colours the user adds with Qt's own settings writer, under
// the name "QtProject" in the user's configuration folder: a second file beside the program's
// folder, shared with every Qt program of that user. Pointed into the program's own folder before
// the picker first reads or writes, the file stays among the program's own files. The folder is
// found as the settings store finds it: XDG_CONFIG_HOME when it is an absolute path.
void keepPickerColoursWithTheProgram() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QLatin1Char('/') + QCoreApplication::applicationName();
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder);
}

} // namespace

void DesktopModalHost::messageBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, toQString(title), toQString(text), QMessageBox::Ok,
                    anchorWindow());
    showIcon(box,
             style == MsgBoxStyle::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    describeForScreenReaders(box);
    reuseButtonIcons(box);
    leaveRoomForTitle(box);
    new FixedFrame(box, FixedFrame::Taskbar::Listed); // owned by the box
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    WindowSystem::current().forgetClosedWindows();
}

std::size_t DesktopModalHost::ask(const std::string& text, int style,
                                  const std::vector<std::string>& choices,
                                  const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, toQString(title), toQString(text), QMessageBox::NoButton,
                    anchorWindow());
    showIcon(box, style == MsgBoxStyle::Exclamation   ? QMessageBox::Warning
                  : style == MsgBoxStyle::Information ? QMessageBox::Information
                                                      : QMessageBox::NoIcon);
    // The text carries file names, which are anyone's to choose: shown as they are, never as
    // markup.
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i)
        buttons.push_back(box.addButton(toQString(choices[i]), i + 1 == choices.size()
                                                                   ? QMessageBox::RejectRole
                                                                   : QMessageBox::AcceptRole));
    if (!buttons.empty()) {
        box.setDefaultButton(buttons.front());
        box.setEscapeButton(buttons.back());
    }
    describeForScreenReaders(box);
    leaveRoomForTitle(box);
    new FixedFrame(box, FixedFrame::Taskbar::Listed); // owned by the box
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    WindowSystem::current().forgetClosedWindows();
    // A box ended from outside (the session ending) chose nothing: that is the last choice.
    for (std::size_t i = 0; i + 1 < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return i;
    return choices.empty() ? 0 : choices.size() - 1;
}

std::optional<Colour> DesktopModalHost::pickColour(Colour initial, const std::string& title) {
    const QColor start = resolveColour(initial, QApplication::palette());
    keepPickerColoursWithTheProgram();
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
