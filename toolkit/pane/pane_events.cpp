// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane_widget.h"

#include "toolkit/pane/repaint_batch.h"
#include "toolkit/platform/qt_bridge.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMetaObject>
#include <QMouseEvent>

#include <cmath>
#include <utility>

namespace tk {

bool PicturePane::Impl::event(QEvent* event) {
    // A message box or a picker that blocked the window has closed. Qt then enters the strip
    // where it last saw the pointer, which the strip heard nothing of while the box was up;
    // until the strip hears of the pointer again, an entry there is that one. Where Qt does
    // not follow the pointer (Qt 6.8 on Wayland) no such entry comes, and the next one is the
    // pointer's own, somewhere else: that one counts.
    if (event->type() == QEvent::WindowUnblocked) {
        enteringUnblocked = true;
        unblockedAt = QCursor::pos();
    }
    return keyboard.handle(event) || QWidget::event(event);
}

// The pointer can come to rest over the strip without moving over it: the window appears under
// it, a popup over it closes, the strip is shown beneath it. Some window systems then send no
// move at all, only the entry, so the entry counts as a move to where the pointer is; where a
// move follows, it finds everything already as it leaves it. Not so the entry that comes back
// from a box that blocked the window: the pointer rested, or moved where the strip could not
// hear it, and what the strip shows waits for the next move ("Click Cut" took cut's frame
// away).
void PicturePane::Impl::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (std::exchange(enteringUnblocked, false) && event->globalPosition().toPoint() == unblockedAt)
        return;
    const QPointF at = event->position();
    if (!rect().contains(QPoint(int(std::floor(at.x())), int(std::floor(at.y())))))
        return;
    QMouseEvent move(QEvent::MouseMove, at, event->globalPosition(), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    mouseMoveEvent(&move);
}

void PicturePane::Impl::changeEvent(QEvent* event) {
    // System colours follow the desktop theme.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void PicturePane::Impl::watchReleases(bool on) {
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void PicturePane::Impl::mousePressEvent(QMouseEvent* event) {
    enteringUnblocked = false;
    RepaintBatch batch(&pane);
    press.press(*this, *event, buttonCode(int(event->button())),
                event->buttons() == event->button());
}

void PicturePane::Impl::mouseDoubleClickEvent(QMouseEvent* event) {
    RepaintBatch batch(&pane);
    press.doublePress(*this, *event, buttonCode(int(event->button())),
                      event->buttons() == event->button());
}

void PicturePane::Impl::mouseMoveEvent(QMouseEvent* event) {
    enteringUnblocked = false;
    RepaintBatch batch(&pane);
    press.move(*this, *event, event->buttons() != Qt::NoButton);
}

void PicturePane::Impl::mouseReleaseEvent(QMouseEvent* event) {
    enteringUnblocked = false;
    RepaintBatch batch(&pane);
    press.release(*this, *event, buttonCode(int(event->button())),
                  event->buttons() != Qt::NoButton);
}

void PicturePane::Impl::hideEvent(QHideEvent* event) {
    // Shown again, the strip comes under the pointer: that entry counts.
    enteringUnblocked = false;
    press.lost(*this);
    QWidget::hideEvent(event);
}

// Qt holds back a held button's leave until its release, so a leave during a capture means
// something else took the pointer: the popup the press opened, under the window system's own
// grab. That grab may swallow the release, leaving Qt's buttons held, and the entry after the
// popup would then go on routing to the press's element instead of what lies under the pointer.
void PicturePane::Impl::leaveEvent(QEvent* event) {
    enteringUnblocked = false;
    press.lost(*this);
    QWidget::leaveEvent(event);
}

// Qt may hand the release of a press it routed here to another widget, or to none at all
// (a popup that was open, or a press while another button was held). Once a release has been
// handled wherever it went, a capture with no button left held is over.
bool PicturePane::Impl::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (press.capturing() && QGuiApplication::mouseButtons() == Qt::NoButton)
                    press.lost(*this);
            },
            Qt::QueuedConnection);
    return false;
}

Element* PicturePane::elementAt(int x, int y) const {
    // Runs on every move: the rectangles first, since they lie side by side in one array.
    const auto& records = impl_->records;
    for (std::size_t index : impl_->pointerTakers) {
        const QRect& r = records[index].bounds;
        if (x < r.left() || x > r.right() || y < r.top() || y > r.bottom())
            continue;
        if (Element& element = *elements_[index]; element.visible())
            return &element;
    }
    return nullptr;
}

} // namespace tk
