// SPDX-License-Identifier: MIT
#include "toolkit/widgets/popup_buttons.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace tk {

PopupButtons::PopupButtons(QMenu& menu) {
    watch(menu);
}

PopupButtons::~PopupButtons() {
    for (const QPointer<QMenu>& menu : menus_)
        if (menu)
            menu->removeEventFilter(this);
}

void PopupButtons::watch(QMenu& menu) {
    menu.installEventFilter(this);
    menus_.emplace_back(&menu);
    for (QAction* action : menu.actions())
        if (QMenu* submenu = action->menu())
            watch(*submenu);
}

bool PopupButtons::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    // A stock menu chooses on the release of any button, and a double-click counts as a press.
    // Presses that a submenu forwards to its parent arrive here in the parent's coordinates.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const auto* menu = static_cast<QMenu*>(watched);
    return mouse->button() == Qt::MiddleButton &&
           menu->rect().contains(mouse->position().toPoint());
}

} // namespace tk
