// SPDX-License-Identifier: MIT
#include "toolkit/widgets/controls.h"

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/announcement.h"
#include "toolkit/widgets/control_widgets.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QShowEvent>
#include <QStringLiteral>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace tk {

namespace {

class PictureWidget : public Clickable<QFrame>, public PressableWidget {
  public:
    PictureWidget(std::function<void()>& click, const Colour& backColor)
        : Clickable<QFrame>(click), backColor_(backColor) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool actsAsButton() const override { return buttonLike(); }
    void press() override { click(); }
    std::optional<bool> chosen() const override { return chosen_; }
    bool focusMovedWithinGroup() const override { return movedWithinGroup_; }
    // The focus is about to come from another of the group.
    void arrivingFromGroup() { movedWithinGroup_ = true; }

    // One of a group of which the last clicked is the chosen one.
    void joinGroup(std::function<void(PictureWidget&)> chose) {
        chose_ = std::move(chose);
        chosen_ = false;
    }
    void setChosen(bool chosen) {
        if (!chosen_ || *chosen_ == chosen)
            return;
        chosen_ = chosen;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

  protected:
    // A screen reader says that a radio button has been chosen when Space chose it, and may keep
    // quiet for Enter: chosen by Enter, the box tells so itself.
    void clicking() override {
        if (!chose_)
            return;
        chose_(*this);
        if (clickKey() == Qt::Key_Return || clickKey() == Qt::Key_Enter)
            announce(*this, accessibleName() + QStringLiteral(" selected"));
    }

    void focusOutEvent(QFocusEvent* event) override {
        movedWithinGroup_ = false;
        Clickable<QFrame>::focusOutEvent(event);
    }

    // Once its window has narrowed or widened past it, the box has gone out of sight or come back
    // into it, and assistive technology is told so as it happens.
    void showEvent(QShowEvent* event) override {
        if (window() != watched_) {
            if (watched_)
                watched_->removeEventFilter(this);
            watched_ = window();
            watched_->installEventFilter(this);
            outside_ = outsideWindow();
        }
        Clickable<QFrame>::showEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::Resize && outsideWindow() != outside_) {
            outside_ = !outside_;
            QAccessibleEvent shown(this,
                                   outside_ ? QAccessible::ObjectHide : QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
        return Clickable<QFrame>::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), resolveColour(backColor_, palette()));
        drawFrame(&painter);
        drawFocus(*this, painter);
    }

  private:
    bool outsideWindow() const {
        const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
        return !window()->rect().intersects(inWindow);
    }

    QPointer<QWidget> watched_;
    bool outside_ = false;
    bool movedWithinGroup_ = false;
    const Colour& backColor_;
    std::optional<bool> chosen_;
    std::function<void(PictureWidget&)> chose_;
};

// Picture boxes as one tab stop: the focus roves over them with the arrow keys, row by row.
class GridKeys : public QObject {
  public:
    GridKeys(std::vector<PictureWidget*> cells, int columns)
        : QObject(cells.front()), columns_(std::max(1, columns)) {
        for (PictureWidget* cell : cells) {
            cells_.emplace_back(cell);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->installEventFilter(this);
            cell->joinGroup([this](PictureWidget& chosen) {
                for (const QPointer<PictureWidget>& other : cells_)
                    if (other)
                        other->setChosen(other.data() == &chosen);
            });
        }
        cells.front()->setFocusPolicy(Qt::TabFocus);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only presses matter, and they never reach a cell that is being destroyed: the events of
        // its destruction reach it as a plain widget, which no pointer to a cell may point at.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress)
            return false;
        const auto at = std::find_if(
            cells_.begin(), cells_.end(),
            [watched](const QPointer<PictureWidget>& cell) { return cell == watched; });
        if (at == cells_.end())
            return false;
        const int index = int(at - cells_.begin());
        if (event->type() == QEvent::MouseButtonPress) {
            // The next Tab comes back to the swatch last chosen, by pointer or by key.
            moveTo(index, false);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const int count = int(cells_.size());
        const int column = index % columns_;
        int next = index;
        switch (key->key()) {
        case Qt::Key_Left:
            next = column > 0 ? index - 1 : index;
            break;
        case Qt::Key_Right:
            next = column < columns_ - 1 && index + 1 < count ? index + 1 : index;
            break;
        case Qt::Key_Up:
            next = index >= columns_ ? index - columns_ : index;
            break;
        case Qt::Key_Down:
            next = index + columns_ < count ? index + columns_ : index;
            break;
        default:
            return false;
        }
        moveTo(next, true);
        return true;
    }

  private:
    void moveTo(int index, bool focus) {
        PictureWidget* cell = cells_[std::size_t(index)];
        if (!cell)
            return;
        for (const QPointer<PictureWidget>& other : cells_)
            if (other && other != cell)
                other->setFocusPolicy(Qt::NoFocus);
        cell->setFocusPolicy(Qt::TabFocus);
        if (focus && !cell->hasFocus()) {
            cell->arrivingFromGroup();
            cell->setFocus(Qt::OtherFocusReason);
        }
    }

    std::vector<QPointer<PictureWidget>> cells_;
    int columns_;
};

} // namespace

PictureBox::PictureBox(Container& parent, Placement placement, Colour backColor)
    : Control(placement, adopt(new PictureWidget(onClick, backColor_), parent, placement)),
      backColor_(backColor) {}

void PictureBox::setBackColor(Colour colour) {
    if (colour == backColor_)
        return;
    backColor_ = colour;
    if (impl_->widget)
        impl_->widget->update();
    if (describesColour_)
        tk::describeColour(impl_->widget, backColor_);
}

void PictureBox::describeColour() {
    describesColour_ = true;
    tk::describeColour(impl_->widget, backColor_);
}

void groupAsGrid(const std::vector<PictureBox*>& boxes, int columns) {
    std::vector<PictureWidget*> cells;
    for (PictureBox* box : boxes) {
        auto* cell = as<PictureWidget>(box->impl());
        if (!cell)
            return;
        cell->setButtonLike(true);
        cells.push_back(cell);
    }
    if (!cells.empty())
        new GridKeys(std::move(cells), columns);
}

} // namespace tk
