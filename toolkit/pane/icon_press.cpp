// SPDX-License-Identifier: MIT
#include "toolkit/pane/icon_press.h"

#include "toolkit/platform/qt_bridge.h"

namespace tk {

void IconPress::start(Element* element, int button, bool fromDoubleClick) {
    capture_ = {true, element, fromDoubleClick, button};
    host_.watchReleases(true);
}

void IconPress::down(Element* element, const MouseEvent& e) {
    if (element)
        element->showPressed(true);
    if (auto& handler = handlersOf(element).mouseDown)
        handler(e);
}

void IconPress::up(Element* element, const MouseEvent& e) {
    if (element)
        element->showPressed(false);
    if (auto& handler = handlersOf(element).mouseUp)
        handler(e);
}

void IconPress::press(int button, bool only) {
    // A press with no other button held starts afresh: a popup opened by an earlier press may
    // have swallowed its release, which the element that took that press still gets.
    if (!capture_.active || only) {
        lost();
        start(host_.under(), button, false);
    }
    down(capture_.element, host_.eventFor(capture_.element, button));
}

void IconPress::doublePress(int button, bool only) {
    // The press just before it has started the capture; this only marks it as a double-click's.
    if (!capture_.active || only)
        start(host_.under(), button, true);
    // Like a click, a double-click is the left button's.
    if (button != Button::Left)
        return;
    if (auto& handler = handlersOf(capture_.element).dblClick)
        handler();
}

void IconPress::move(bool buttonsHeld) {
    if (capture_.active && !buttonsHeld)
        lost();
    Element* target = capture_.active ? capture_.element : host_.under();
    if (auto& handler = handlersOf(target).mouseMove)
        handler(host_.eventFor(target, 0));
}

void IconPress::release(int button, bool buttonsLeft) {
    if (!capture_.active) {
        Element* target = host_.under();
        up(target, host_.eventFor(target, button));
        return;
    }
    const Capture held = capture_;
    if (!buttonsLeft) {
        capture_.active = false;
        host_.watchReleases(false);
    }
    up(held.element, host_.eventFor(held.element, button));
    const bool click = !held.fromDoubleClick && held.pressedButton == Button::Left &&
                       button == Button::Left && !buttonsLeft && host_.overPane() &&
                       host_.under() == held.element;
    if (click) {
        if (auto& handler = handlersOf(held.element).click)
            handler();
    }
}

// A press that the pane will never see released ends as a release away from the element would,
// so that no icon is left in its pressed picture: the pane was hidden while the button was held,
// or a popup opened meanwhile took the release.
void IconPress::lost() {
    if (!capture_.active)
        return;
    const Capture held = capture_;
    capture_.active = false;
    host_.watchReleases(false);
    up(held.element, MouseEvent{held.pressedButton, 0, 0, 0});
}

void IconPress::keyDown(Image& icon, const MouseEvent& e) {
    Element& element = icon;
    element.showPressed(true);
    fire(icon.events.mouseDown, e);
}

void IconPress::keyUp(Image& icon, const MouseEvent& e, bool click) {
    Element& element = icon;
    element.showPressed(false);
    fire(icon.events.mouseUp, e);
    if (click)
        fire(icon.events.click);
}

} // namespace tk
