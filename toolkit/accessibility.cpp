#include "toolkit/accessibility.h"

#include "toolkit/pane_accessible.h"
#include "toolkit/qt_pane.h"

#include <QWidget>

namespace tk {

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (PicturePane* pane = paneOf(object))
        return new PaneAccessible(static_cast<QWidget*>(object), *pane);
    return nullptr;
}

} // namespace tk
