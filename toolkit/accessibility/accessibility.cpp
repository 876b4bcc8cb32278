// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/accessibility.h"

#include "toolkit/accessibility/control_accessible.h"
#include "toolkit/accessibility/pane_accessible.h"
#include "toolkit/accessibility/text_field_accessible.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/widgets/announcement.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace tk {

namespace {

// A window's notification, said as it shows. It stands directly under the application, so that
// a screen reader says its words alone, not the window it belongs to before them.
class AnnouncementAccessible : public QAccessibleWidget {
  public:
    explicit AnnouncementAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(qApp);
    }
};

} // namespace

QAccessibleInterface* accessibleFor(const QString&, QObject* object) {
    if (PicturePane* pane = paneOf(object))
        return new PaneAccessible(static_cast<QWidget*>(object), *pane);
    // Qt asks for any object it meets: which of ours it is, only the object's own type can say.
    if (auto* pressable = dynamic_cast<PressableWidget*>(object))
        return new ControlAccessible(static_cast<QWidget*>(object), *pressable);
    // A dialog window is a dialog, not a plain panel, so that it is announced as one.
    if (isDialogWindow(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    if (isAnnouncement(object))
        return new AnnouncementAccessible(static_cast<QWidget*>(object));
    return textFieldAccessibleFor(object);
}

namespace {

// The handler each filter passes the events on to; null is Qt's own way to the bridge.
QAccessible::UpdateHandler passOnTo = nullptr;
// The object that Qt last said took the focus.
QPointer<QObject> lastFocus;

void pass(QAccessibleEvent* event) {
    if (passOnTo)
        return passOnTo(event);
    // Qt's own way, with the filter out of it for this one event.
    const QAccessible::UpdateHandler filter = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filter);
}

void filter(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (event->type() == QAccessible::Focus)
        lastFocus = object;
    // The selection of a field that has the keyboard's focus and is still to be said to have it:
    // the word of the focus that follows says the selection with the field.
    if (event->type() == QAccessible::TextSelectionChanged && object) {
        // A spin box's own field hands the focus to the spin box, which Qt says took it.
        auto* widget = qobject_cast<QWidget*>(object);
        QWidget* holder = widget;
        while (holder && holder->focusProxy())
            holder = holder->focusProxy();
        if (widget && widget->hasFocus() && holder != lastFocus)
            return;
    }
    pass(event);
}

} // namespace

AccessibleEventFilter::AccessibleEventFilter()
    : before_(QAccessible::installUpdateHandler(&filter)) {
    if (before_ != &filter)
        passOnTo = before_;
}

AccessibleEventFilter::~AccessibleEventFilter() {
    if (before_ != &filter) {
        QAccessible::installUpdateHandler(before_);
        passOnTo = nullptr;
    }
}

AccessibleViews::AccessibleViews() {
    QAccessible::installFactory(&accessibleFor);
}

AccessibleViews::~AccessibleViews() {
    QAccessible::removeFactory(&accessibleFor);
}

} // namespace tk
