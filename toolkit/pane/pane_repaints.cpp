// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane_widget.h"

#include <QMetaObject>

namespace tk {

// Compares only the changed elements with what was last painted, so that a frame hidden and
// shown again repaints nothing, and a real change repaints only its old and new rectangles.
void PicturePane::Impl::sync() {
    if (changed.empty())
        return;
    // An icon that showed the keyboard focus and has gone hands it on to a shown one, in the
    // same repaint; its handlers' changes join this sync instead of posting another.
    ++openBatches;
    keyboard.leaveHiddenIcon();
    --openBatches;
    QRect pending; // rectangles that touch are handed to update() as one
    const auto repaint = [this, &pending](const QRect& rect) {
        if (rect.isEmpty())
            return;
        if (joinable(pending, rect)) {
            pending |= rect;
            return;
        }
        if (!pending.isEmpty())
            update(pending);
        pending = rect;
    };
    for (std::size_t index : changed) {
        Record& record = records[index];
        record.noted = false;
        const Element& element = *pane.elements()[index];
        const Painted now{element.visible() ? record.bounds : QRect(), element.look()};
        if (now == record.painted)
            continue;
        repaint(record.painted.rect);
        repaint(now.rect);
        record.painted = now;
    }
    if (!pending.isEmpty())
        update(pending);
    changed.clear();
    if (PaneListener* listener = listening(pane))
        listener->changed();
}

// True when the two rectangles together are one rectangle, so that repainting that rectangle
// repaints exactly what repainting both would: a frame moving to the next icon.
bool PicturePane::Impl::joinable(const QRect& a, const QRect& b) {
    if (a.isEmpty())
        return true;
    const bool rows = a.top() == b.top() && a.bottom() == b.bottom() && a.left() <= b.right() + 1 &&
                      b.left() <= a.right() + 1;
    const bool columns = a.left() == b.left() && a.right() == b.right() &&
                         a.top() <= b.bottom() + 1 && b.top() <= a.bottom() + 1;
    return rows || columns;
}

void Element::changed(bool moved) {
    pane_.elementChanged(index_, moved);
}

void PicturePane::elementChanged(std::size_t index, bool moved) {
    impl_->note(index, moved);
}

void PicturePane::openBatch() {
    ++impl_->openBatches;
}

void PicturePane::closeBatch() {
    // Most batches note nothing: the move stayed where nothing changes.
    if (--impl_->openBatches == 0 && !impl_->changed.empty())
        impl_->sync();
}

void PicturePane::syncNow() {
    impl_->sync();
}

} // namespace tk
