// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/accessibility.h"

#include "toolkit/accessibility/control_accessible.h"
#include "toolkit/accessibility/pane_accessible.h"
#include "toolkit/accessibility/text_field_accessible.h"
#include "toolkit/pane/pane_keyboard.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/platform/window_system.h"
#include "toolkit/widgets/announcement.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>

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

// Whether each window was last told active or not, by its own activation events or by a state
// change.
std::map<const QObject*, bool>& windowsTold() {
    static std::map<const QObject*, bool> told;
    return told;
}

// What was last said to have the focus, since a window's activation last changed.
QAccessible::Id focusTold = 0;

// Records what a window was told; true when that changes what it was told before.
bool tell(const QWidget* window, bool active) {
    auto [at, added] = windowsTold().try_emplace(window, active);
    if (added)
        QObject::connect(window, &QObject::destroyed, [window] { windowsTold().erase(window); });
    else if (at->second == active)
        return false;
    at->second = active;
    focusTold = 0;
    return true;
}

// A focus word that says nothing new: the pane's own, where the icon that shows the focus says it
// next (the pane's keyboard sees to that, or leaves it unsaid where the focus only passes through
// on its way to another window); or the object that was said to have the focus last, said again
// (a popup's item as the popup chooses it and closes).
bool repeatsFocus(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus)
        return false;
    if (PicturePane* pane = paneOf(event->object()); pane && event->child() < 0)
        if (keyboardOf(*pane).showsFocus())
            return true;
    QAccessibleInterface* iface = event->accessibleInterface();
    const QAccessible::Id id = iface ? QAccessible::uniqueId(iface) : 0;
    if (id != 0 && id == focusTold)
        return true;
    focusTold = id;
    return false;
}

// Qt tells a window's activation with the window's own activate and deactivate events. It also
// sends the window's active state at each move of the focus into or out of the window, a popup's
// included, and the bridge then says that a window which stays active was activated once more: a
// screen reader announces it again, in the middle of the move to the popup, or to the dialog that
// a popup's command opened. Such a change changes nothing and is not passed on.
bool repeatsActivation(QAccessibleEvent* event) {
    if (event->type() != QAccessible::StateChanged)
        return false;
    QAccessible::State onlyActive;
    onlyActive.active = true;
    if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates() != onlyActive)
        return false;
    const auto* window = qobject_cast<const QWidget*>(event->object());
    if (!window || !window->isWindow())
        return false;
    return !tell(window, window->isActiveWindow());
}

// The bridge tells a window's activation from these events too.
class ActivationEvents final : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        const bool activate = event->type() == QEvent::WindowActivate;
        if (activate || event->type() == QEvent::WindowDeactivate)
            if (const auto* window = qobject_cast<const QWidget*>(object);
                window && window->isWindow())
                tell(window, activate);
        return false;
    }
};

void filter(QAccessibleEvent* event);

// A menu bar title that is a command of its own (About, say) holds the focus as its access key
// chooses it only for as long as the command takes to open its window, and a screen reader that
// hears of it after the window has come goes back to the title. Its focus is said a moment later,
// once the command has run, and only if the title still has it and no window is on its way.
bool titleChosenLater(QAccessibleEvent* event) {
    static const QAccessibleEvent* sayingNow = nullptr;
    if (event == sayingNow)
        return false;
    auto* bar = qobject_cast<QMenuBar*>(event->object());
    const int child = event->child();
    if (event->type() != QAccessible::Focus || !bar || child < 0 || child >= bar->actions().size())
        return false;
    if (bar->actions().at(child)->menu())
        return false;
    QTimer::singleShot(0, bar, [bar, child] {
        QAction* active = bar->activeAction();
        if (!active || bar->actions().indexOf(active) != child || activationExpected())
            return;
        QAccessibleEvent again(bar, QAccessible::Focus);
        again.setChild(child);
        sayingNow = &again;
        filter(&again);
        sayingNow = nullptr;
    });
    return true;
}

void filter(QAccessibleEvent* event) {
    QObject* object = event->object();
    if (titleChosenLater(event))
        return;
    if (event->type() == QAccessible::Focus)
        lastFocus = object;
    if (repeatsActivation(event) || repeatsFocus(event))
        return;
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

AccessibleViews::AccessibleViews() : activation_(std::make_unique<ActivationEvents>()) {
    QAccessible::installFactory(&accessibleFor);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(activation_.get());
}

AccessibleViews::~AccessibleViews() {
    QAccessible::removeFactory(&accessibleFor);
}

} // namespace tk
