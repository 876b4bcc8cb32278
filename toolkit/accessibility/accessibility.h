// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace tk {

// Gives assistive technology the toolkit's own views of the widgets Qt cannot describe by itself:
// the picture pane and its elements, and controls that a click presses.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object);

// While it lives, Qt asks accessibleFor() first. The application object holds one, made once Qt's
// application stands.
class AccessibleViews {
  public:
    AccessibleViews();
    ~AccessibleViews();
    AccessibleViews(const AccessibleViews&) = delete;
    AccessibleViews& operator=(const AccessibleViews&) = delete;
};

} // namespace tk
