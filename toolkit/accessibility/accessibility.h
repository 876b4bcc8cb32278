// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;

namespace tk {

// Gives assistive technology the toolkit's own views of the widgets Qt cannot describe by itself:
// the picture pane and its elements, and controls that a click presses.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object);

// While it lives, the events that tell assistive technology of changes pass through it first,
// on to whatever took them before it, and the one it is made for drops those that would tell a
// screen reader the same thing twice: a text field selects its text as the focus enters it by
// Tab, before Qt says that it took the focus, and the focus's word then says the selection again.
// It also drops what would send a screen reader back where the focus no longer is: a window
// that stays active said to be activated again, the pane's own focus where its icon's follows,
// the same object said to take the focus again, and a menu bar title's focus that its command's
// window has overtaken (said a moment later, only if the title still has it).
class AccessibleEventFilter {
  public:
    AccessibleEventFilter();
    ~AccessibleEventFilter();
    AccessibleEventFilter(const AccessibleEventFilter&) = delete;
    AccessibleEventFilter& operator=(const AccessibleEventFilter&) = delete;

  private:
    // What took the events before; made inside another, a filter changes nothing.
    void (*before_)(QAccessibleEvent*);
};

// While it lives, Qt asks accessibleFor() first, and the events pass through the filter. The
// application object holds one, made once Qt's application stands.
class AccessibleViews {
  public:
    AccessibleViews();
    ~AccessibleViews();
    AccessibleViews(const AccessibleViews&) = delete;
    AccessibleViews& operator=(const AccessibleViews&) = delete;

  private:
    AccessibleEventFilter filter_;
    // What the windows' own activation events tell, for the filter.
    std::unique_ptr<QObject> activation_;
};

} // namespace tk
