// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/pane_accessible.h"

#include "toolkit/accessibility/element_accessible.h"
#include "toolkit/pane/pane_keyboard.h"
#include "toolkit/pane/qt_pane.h"
#include "toolkit/platform/qt_bridge.h"

#include <QWidget>

#include <algorithm>

namespace tk {

namespace {

bool isListed(const Element& element) {
    return element.takesPointer();
}

void send(QAccessibleInterface* iface, QAccessible::Event type) {
    // interfaceOf() gives null when Qt no longer knows a stored id, and an event can't be built on
    // a null interface.
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

PaneAccessible::PaneAccessible(QWidget* widget, PicturePane& pane)
    : QAccessibleWidget(widget, QAccessible::ToolBar), pane_(pane) {
    // Elements already present count as announced, so the first changed() reports only what
    // differs from this moment.
    for (const auto& element : pane_.elements())
        seen_.push_back(seenNow(*element));
    pane_.setListener(this);
}

PaneAccessible::~PaneAccessible() {
    // A listener set after this one must stay in place.
    if (pane_.listener() == this)
        pane_.setListener(nullptr);
    for (const auto& [element, id] : children_)
        QAccessible::deleteAccessibleInterface(id);
}

PaneAccessible::Seen PaneAccessible::seenNow(const Element& element) const {
    if (!isListed(element) || !element.visible())
        return {};
    const Image* icon = element.asIcon();
    const int picture = icon ? icon->picture().index : 0;
    return {true, elementRect(element), picture};
}

int PaneAccessible::childCount() const {
    return static_cast<int>(shownElements(pane_).size());
}

QAccessibleInterface* PaneAccessible::child(int index) const {
    const std::vector<Element*> shown = shownElements(pane_);
    if (index < 0 || index >= static_cast<int>(shown.size()))
        return nullptr;
    return interfaceOf(*shown[static_cast<std::size_t>(index)]);
}

int PaneAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const std::vector<Element*> shown = shownElements(pane_);
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (interfaceOf(*shown[i]) == child)
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* PaneAccessible::childAt(int x, int y) const {
    for (Element* element : shownElements(pane_))
        if (QAccessibleInterface* iface = interfaceOf(*element); iface->rect().contains(x, y))
            return iface;
    return nullptr;
}

// While an icon shows the focus, the icon holds it for assistive technology, not the pane.
QAccessible::State PaneAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (focusChild())
        s.focused = false;
    return s;
}

QAccessibleInterface* PaneAccessible::focusChild() const {
    const PaneKeyboard& keyboard = keyboardOf(pane_);
    // focusIcon() is dereferenced unchecked, so it is reached only once showsFocus() has said yes.
    if (!widget()->hasFocus() || !keyboard.showsFocus())
        return nullptr;
    return interfaceOf(*keyboard.focusIcon());
}

QAccessibleInterface* PaneAccessible::interfaceOf(Element& element) const {
    if (const auto found = children_.find(&element); found != children_.end())
        return QAccessible::accessibleInterface(found->second);
    auto* iface = new ElementAccessible(widget(), pane_, element);
    children_[&element] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

void PaneAccessible::changed() {
    const auto& elements = pane_.elements();
    bool reordered = false;
    for (std::size_t i = 0; i < elements.size() && i < seen_.size(); ++i) {
        Element& element = *elements[i];
        const Seen now = seenNow(element);
        // A copy, because seen_[i] is overwritten before the comparisons below use the old values.
        const Seen before = seen_[i];
        if (now == before)
            continue;
        seen_[i] = now;
        // Showing or hiding also swaps the rectangle with the default one, so the move and picture
        // checks are skipped.
        if (now.shown != before.shown) {
            send(interfaceOf(element),
                 now.shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            reordered = true;
            continue;
        }
        if (now.rect != before.rect)
            send(interfaceOf(element), QAccessible::LocationChanged);
        if (now.picture != before.picture)
            send(interfaceOf(element), QAccessible::VisibleDataChanged);
    }
    // Elements added since the last call get no show event of their own; a visible one leads to
    // the single reorder event below.
    for (std::size_t i = seen_.size(); i < elements.size(); ++i) {
        seen_.push_back(seenNow(*elements[i]));
        reordered = reordered || seen_.back().shown;
    }
    if (reordered)
        send(this, QAccessible::ObjectReorder);
}

void PaneAccessible::focusMoved(Element& element) {
    send(interfaceOf(element), QAccessible::Focus);
}

} // namespace tk
