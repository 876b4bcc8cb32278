// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/accessibility.h"

#include "toolkit/accessibility/control_accessible.h"
#include "toolkit/accessibility/pane_accessible.h"
#include "toolkit/accessibility/text_field_accessible.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace tk {

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (PicturePane* pane = paneOf(object))
        return new PaneAccessible(static_cast<QWidget*>(object), *pane);
    // Qt asks for any object it meets: which of ours it is, only the object's own type can say.
    if (auto* pressable = dynamic_cast<PressableWidget*>(object))
        return new ControlAccessible(static_cast<QWidget*>(object), *pressable);
    // A dialog window is a dialog, not a plain panel, so that it is announced as one.
    if (isDialogWindow(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return textFieldAccessibleFor(object);
}

AccessibleViews::AccessibleViews() {
    QAccessible::installFactory(&accessibleFor);
}

AccessibleViews::~AccessibleViews() {
    QAccessible::removeFactory(&accessibleFor);
}

} // namespace tk
