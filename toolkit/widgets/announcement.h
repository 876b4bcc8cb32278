// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace tk {

// Tells assistive technology `text` at once, as a notification of the window that `inWindow` is
// in: for a change that no state a screen reader speaks can tell, such as a control that can do
// nothing more once it has been used.
void announce(QWidget& inWindow, const QString& text);

// Whether the object is the one a window tells its notifications through.
bool isAnnouncement(const QObject* object);

} // namespace tk
