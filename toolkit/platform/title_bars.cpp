// SPDX-License-Identifier: MIT
#include "toolkit/platform/title_bars.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <utility>

namespace tk {

namespace {

// The shown top-level widget whose window this is, if it has a title bar.
QWidget* titledWidgetOf(const QWindow& window) {
    if (window.type() == Qt::Popup || window.type() == Qt::ToolTip ||
        (window.flags() & Qt::FramelessWindowHint))
        return nullptr;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->windowHandle() == &window)
            return widget->isVisible() ? widget : nullptr;
    }
    return nullptr;
}

} // namespace

TitleBarRefresh::TitleBarRefresh(MarkTitleBar mark) : mark_(std::move(mark)) {
    keyboard_ = QGuiApplication::focusWindow();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TitleBarRefresh::keyboardMoved);
}

void TitleBarRefresh::markByTitle(QWindow& window) {
    window.setTitle(window.title());
}

void TitleBarRefresh::keyboardMoved(QWindow* now) {
    QPointer<QWindow> left = std::exchange(keyboard_, now);
    if (left != now)
        redraw(left);
    redraw(now);
}

// Drawn at once rather than on the next update: a flush without a paint in between (an expose)
// would take the bar again into the picture the compositor holds.
void TitleBarRefresh::redraw(QWindow* window) {
    QWidget* widget = window ? titledWidgetOf(*window) : nullptr;
    if (!widget)
        return;
    mark_(*window);
    widget->repaint();
}

} // namespace tk
