// SPDX-License-Identifier: MIT
#pragma once

// The Qt objects behind menus, for the toolkit itself and for tests that drive real menus.

#include "toolkit/widgets/menu.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <string>

namespace tk {

struct MenuItem::Impl {
    std::string caption;
    bool checked = false;
    QAction* action = nullptr;
    std::unique_ptr<QAction> owned; // plain items own their action; a menu's belongs to its QMenu

    void bind(MenuItem& item, QAction* boundAction);
};

struct Menu::MenuImpl {
    QMenu menu;
};

QMenu* qmenuOf(Menu& menu);
// A popup opened from the keyboard starts on its first item, as the desktop's menus do, so that
// the arrow keys and a screen reader start there; call just before it is shown.
void selectFirstItemOnceShown(QMenu& menu);
QAction* qactionOf(MenuItem& item);

} // namespace tk
