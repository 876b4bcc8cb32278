// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace tk {

// Gives assistive technology the toolkit's own views of the widgets Qt cannot describe by itself:
// the picture pane and its elements, and controls that a click presses. Installed once with the
// application object.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object);

} // namespace tk
