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
    return pressable_.actsAsButton() ? QAccessible::Button : QAccessibleWidget::role();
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
