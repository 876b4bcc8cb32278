// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/control_accessible.h"

#include "toolkit/widgets/qt_controls.h"

#include <QLabel>
#include <QTimer>

namespace tk {

ControlAccessible::ControlAccessible(QWidget* widget, PressableWidget& pressable)
    : QAccessibleWidget(widget, qobject_cast<QLabel*>(widget) ? QAccessible::StaticText
                                                              : QAccessible::Graphic),
      pressable_(pressable) {}

// Asked each time: whether it stands for a button is settled after the widget is made.
QAccessible::Role ControlAccessible::role() const {
    if (!pressable_.actsAsButton())
        return QAccessibleWidget::role();
    // One of a group of which one is chosen is a radio button, so that choosing it is heard.
    return pressable_.chosen() ? QAccessible::RadioButton : QAccessible::Button;
}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (pressable_.actsAsButton() && !pressable_.available())
        s.disabled = true;
    if (const std::optional<bool> chosen = pressable_.chosen()) {
        s.checkable = true;
        s.checked = *chosen;
    }
    // Wholly outside its window, as the preview of a narrowed dialog is, nobody can see it.
    const QWidget* w = widget();
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    if (!w->window()->rect().intersects(inWindow)) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

// A screen reader says the label of a radio button with it; labelled by its group's frame, a
// swatch reached from another swatch would say the group at every move.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
ControlAccessible::relations(QAccessible::Relation match) const {
    auto all = QAccessibleWidget::relations(match);
    if (!pressable_.focusMovedWithinGroup())
        return all;
    QAccessibleInterface* group = parent();
    all.removeIf([group](const auto& relation) {
        return relation.first == group && (relation.second & QAccessible::Label);
    });
    return all;
}

QStringList ControlAccessible::actionNames() const {
    if (!pressable_.actsAsButton())
        return QAccessibleWidget::actionNames();
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ControlAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction() || !pressable_.actsAsButton())
        return QAccessibleWidget::doAction(actionName);
    if (!widget()->isEnabled())
        return;
    // From the event loop, as a click would come, not inside the caller.
    PressableWidget* pressable = &pressable_;
    QTimer::singleShot(0, widget(), [pressable] { pressable->press(); });
}

} // namespace tk
