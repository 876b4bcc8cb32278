// SPDX-License-Identifier: MIT
#include "toolkit/platform/fixed_frame.h"

#include "toolkit/platform/window_system.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tk {

FixedFrame::FixedFrame(QWidget& window, Taskbar taskbar) : QObject(&window), taskbar_(taskbar) {
    window.installEventFilter(this);
}

bool FixedFrame::eventFilter(QObject* watched, QEvent* event) {
    // A window's Show comes after its native window exists and before it is mapped.
    if (event->type() == QEvent::Show && watched == parent()) {
        auto& window = static_cast<QWidget&>(*watched);
        if (window.isWindow() && window.windowHandle() && !window.windowHandle()->isVisible())
            WindowSystem::current().askFixedFrame(window, taskbar_ == Taskbar::Listed);
    }
    return false;
}

} // namespace tk
