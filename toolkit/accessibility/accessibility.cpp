// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/accessibility.h"

#include "toolkit/accessibility/control_accessible.h"
#include "toolkit/accessibility/pane_accessible.h"
#include "toolkit/accessibility/text_field_accessible.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QWidget>

namespace tk {

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (PicturePane* pane = paneOf(object))
        return new PaneAccessible(static_cast<QWidget*>(object), *pane);
    if (auto* pressable = dynamic_cast<PressableWidget*>(object))
        return new ControlAccessible(static_cast<QWidget*>(object), *pressable);
    return textFieldAccessibleFor(object);
}

AccessibleViews::AccessibleViews() {
    QAccessible::installFactory(&accessibleFor);
}

AccessibleViews::~AccessibleViews() {
    QAccessible::removeFactory(&accessibleFor);
}

} // namespace tk
