// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/element_accessible.h"

#include "toolkit/pane/pane_keyboard.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/platform/qt_bridge.h"

#include <QWindow>

namespace tk {

ElementAccessible::ElementAccessible(QWidget* paneWidget, PicturePane& pane, Element& element)
    : paneWidget_(paneWidget), pane_(pane), element_(element),
      caption_([this] { return isIcon() ? QString() : toQString(element_.accessibleName()); }) {}

bool ElementAccessible::isValid() const {
    return !paneWidget_.isNull();
}

QWindow* ElementAccessible::window() const {
    return paneWidget_ ? paneWidget_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ElementAccessible::parent() const {
    return paneWidget_ ? QAccessible::queryAccessibleInterface(paneWidget_.data()) : nullptr;
}

QString ElementAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return {};
    return toQString(element_.accessibleName());
}

QRect ElementAccessible::rect() const {
    if (!paneWidget_)
        return {};
    // Only what lies on the strip is shown: cut restored at -210 twips is its last two columns.
    const QRect local = elementRect(element_) & paneWidget_->rect();
    return QRect(paneWidget_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role ElementAccessible::role() const {
    return isIcon() ? QAccessible::Button : QAccessible::StaticText;
}

QAccessible::State ElementAccessible::state() const {
    QAccessible::State s;
    // Returning here keeps a hidden icon from being reported as focusable or focused.
    if (!paneWidget_ || !element_.visible() || !paneWidget_->isVisible()) {
        s.invisible = true;
        return s;
    }
    if (isIcon()) {
        s.focusable = true;
        const PaneKeyboard& keyboard = keyboardOf(pane_);
        s.focused =
            keyboard.showsFocus() && keyboard.focusIcon() == &element_ && paneWidget_->hasFocus();
    }
    return s;
}

void* ElementAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface && isIcon())
        return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TextInterface && !isIcon())
        return static_cast<QAccessibleTextInterface*>(&caption_);
    return nullptr;
}

QStringList ElementAccessible::actionNames() const {
    if (!isIcon())
        return {};
    return {pressAction(), setFocusAction()};
}

void ElementAccessible::doAction(const QString& actionName) {
    Image* icon = element_.asIcon();
    if (!icon || !paneWidget_ || !element_.visible())
        return;
    if (actionName == pressAction())
        keyboardOf(pane_).pressLater(*icon);
    else if (actionName == setFocusAction())
        keyboardOf(pane_).focusOn(*icon);
}

QStringList ElementAccessible::keyBindingsForAction(const QString& actionName) const {
    if (isIcon() && actionName == pressAction())
        return {QStringLiteral("Space")};
    return {};
}

} // namespace tk
