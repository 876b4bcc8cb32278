// SPDX-License-Identifier: MIT
#include "toolkit/accessibility.h"

#include "toolkit/control_accessible.h"
#include "toolkit/pane_accessible.h"
#include "toolkit/qt_controls.h"
#include "toolkit/qt_pane.h"
#include "toolkit/text_field_accessible.h"

#include <QWidget>

namespace tk {

// Picks the accessible view for an object: a picture pane is tried first, then a pressable
// control, and whatever is neither goes to the text field factory, whose answer is returned as it
// is.
QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (PicturePane* pane = paneOf(object))
        return new PaneAccessible(static_cast<QWidget*>(object), *pane);
    if (auto* pressable = dynamic_cast<PressableWidget*>(object))
        return new ControlAccessible(static_cast<QWidget*>(object), *pressable);
    return textFieldAccessibleFor(object);
}

} // namespace tk
