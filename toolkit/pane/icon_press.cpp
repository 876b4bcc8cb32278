// SPDX-License-Identifier: MIT
#include "toolkit/pane/icon_press.h"

#include "toolkit/platform/qt_bridge.h"

namespace tk {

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
