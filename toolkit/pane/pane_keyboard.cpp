// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane_keyboard.h"

#include "toolkit/pane/icon_press.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/window_system.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tk {

namespace {

// The keys' press stands for the left button going down over the icon's middle.
MouseEvent leftButtonAt(const Image& icon) {
    const QRect r = elementRect(icon);
    return {Button::Left, 0, Twips(r.width() * TwipsPerPixel / 2),
            Twips(r.height() * TwipsPerPixel / 2)};
}

} // namespace

PaneKeyboard::PaneKeyboard(PicturePane& pane, QWidget& widget, IconPress& press)
    : pane_(pane), widget_(widget), press_(press),
      shiftF10_(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &widget)),
      menuKey_(new QShortcut(QKeySequence(Qt::Key_Menu), &widget)) {
    // Anywhere in the pane's window, so that the popup is in reach before the strip has the focus.
    for (QShortcut* shortcut : {shiftF10_, menuKey_}) {
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &widget, [this] { openContextMenu(); });
    }
}

Image* PaneKeyboard::focusIcon() const {
    const std::vector<Image*> icons = shownIcons(pane_);
    if (icons.empty())
        return nullptr;
    if (last_ && std::find(icons.begin(), icons.end(), last_) != icons.end())
        return last_;
    return icons.front();
}

bool PaneKeyboard::handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return keyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::ShortcutFocusReason;
        if (byKeyboard || restore_) {
            show(focusIcon(), false);
            announceLater();
        }
        restore_ = false;
        return false;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        releaseHeld(false);
        // A submenu opening takes the focus from the pane a second time, with nothing shown.
        restore_ = (shown_ || restore_) &&
                   (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                    reason == Qt::MenuBarFocusReason);
        hide();
        return false;
    }
    case QEvent::Hide:
        // Hidden with its minimised window, the focus shows again when the window comes back;
        // hidden by the program, the strip is gone until it is shown and tabbed into again.
        releaseHeld(false);
        restore_ = event->spontaneous() && (restore_ || shown_);
        hide();
        return false;
    default:
        return false;
    }
}

bool PaneKeyboard::keyPress(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Tab into a pane that already held the focus unseen, for instance since the window opened,
    // only shows where the focus is; the next Tab leaves.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !shown_ &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        show(focusIcon());
        return shown_ != nullptr;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Left:
        move(-1, false);
        return true;
    case Qt::Key_Right:
        move(1, false);
        return true;
    case Qt::Key_Home:
        move(-1, true);
        return true;
    case Qt::Key_End:
        move(1, true);
        return true;
    default:
        break;
    }
    if (!isPressKey(key))
        return false;
    // Showing the focus ends any hold, so it comes first; a key's repeats show nothing.
    if (!shown_ && !event->isAutoRepeat())
        show(focusIcon());
    if (!shown_)
        return true;
    switch (heldKey_.press(*event)) {
    case HeldKey::Press::Repeats:
        return true;
    case HeldKey::Press::EndsAndStarts:
        endPress(true);
        // A box that the click opened took the focus, and with it the new press.
        if (!heldKey_.held() || !shown_) {
            heldKey_.drop();
            return true;
        }
        break;
    case HeldKey::Press::Starts:
        break;
    }
    held_ = shown_;
    press_.keyDown(*held_, leftButtonAt(*held_));
    return true;
}

bool PaneKeyboard::keyRelease(QKeyEvent* event) {
    if (!isPressKey(event->key()))
        return false;
    // Held down, the key repeats as release-press pairs that must not click.
    if (heldKey_.release(*event))
        endPress(true);
    return true;
}

void PaneKeyboard::releaseHeld(bool click) {
    heldKey_.drop();
    endPress(click);
}

void PaneKeyboard::endPress(bool click) {
    if (!held_)
        return;
    Image* icon = held_;
    held_ = nullptr;
    press_.keyUp(*icon, leftButtonAt(*icon), click);
}

void PaneKeyboard::move(int step, bool toEnd) {
    const std::vector<Image*> icons = shownIcons(pane_);
    if (icons.empty())
        return;
    if (!shown_) {
        show(focusIcon());
        return;
    }
    // From an icon that has just gone, the keys start where the focus would come back to.
    auto at = std::find(icons.begin(), icons.end(), shown_);
    if (at == icons.end())
        at = std::find(icons.begin(), icons.end(), focusIcon());
    std::ptrdiff_t index = at == icons.end() ? 0 : at - icons.begin();
    const auto count = static_cast<std::ptrdiff_t>(icons.size());
    index =
        toEnd ? (step < 0 ? 0 : count - 1) : std::clamp(index + step, std::ptrdiff_t(0), count - 1);
    show(icons[static_cast<std::size_t>(index)]);
}

void PaneKeyboard::show(Image* icon, bool announce) {
    if (!icon || icon == shown_)
        return;
    releaseHeld(false);
    if (shown_)
        fire(shown_->events.lostFocus);
    shown_ = icon;
    last_ = icon;
    fire(icon->events.gotFocus);
    if (announce)
        if (PaneListener* listener = listenerOf(pane_))
            listener->focusMoved(*icon);
}

void PaneKeyboard::announceLater() {
    // Qt tells assistive technology that the pane took the focus only after the pane's FocusIn,
    // and the last word is what a screen reader follows: the icon's comes after Qt's.
    QMetaObject::invokeMethod(
        &widget_,
        [this] {
            // Back from a popup whose command opened a window, the focus is on its way there.
            if (!shown_ || !widget_.hasFocus() || activationExpected())
                return;
            if (PaneListener* listener = listenerOf(pane_))
                listener->focusMoved(*shown_);
        },
        Qt::QueuedConnection);
}

void PaneKeyboard::leaveHiddenIcon() {
    if (shown_ && !shown_->visible())
        show(focusIcon());
    if (shown_ && !shown_->visible())
        hide();
}

void PaneKeyboard::hide() {
    if (!shown_)
        return;
    Image* icon = shown_;
    shown_ = nullptr;
    fire(icon->events.lostFocus);
}

void PaneKeyboard::focusOn(Image& icon) {
    if (!icon.visible() || !widget_.isVisible())
        return;
    last_ = &icon;
    if (!widget_.hasFocus()) {
        widget_.setFocus(Qt::ShortcutFocusReason);
        if (widget_.hasFocus())
            return; // the focus event showed it
    }
    show(&icon);
}

void PaneKeyboard::pressLater(Image& icon) {
    // The timer dies with the widget, and the icons live as long as their pane's widget.
    QTimer::singleShot(0, &widget_, [this, &icon] {
        if (!icon.visible())
            return;
        press_.keyDown(icon, leftButtonAt(icon));
        press_.keyUp(icon, leftButtonAt(icon), true);
    });
}

void PaneKeyboard::openContextMenu() {
    if (!widget_.isVisible() || !pane_.onContextMenu)
        return;
    const int x = shown_ ? elementRect(*shown_).left() : 0;
    const QPoint at = widget_.mapToGlobal(QPoint(std::max(0, x), widget_.height()));
    auto handler = pane_.onContextMenu;
    handler({at.x(), at.y()});
}

} // namespace tk
