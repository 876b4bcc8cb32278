// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"

namespace tk {

// The press of an element, by the pointer or the keyboard, and all that follows from it. The
// element that took a press holds the pointer until the last button goes up, hearing every move
// and release meanwhile; an icon shows its pressed picture from each mouseDown it takes until its
// next mouseUp. The pane's Qt side and its keyboard only hand their events in here.
//
//   event                                  capture                 handlers, in order
//   press, no other button held            starts on the one under its mouseDown (a capture
//                                                                  still held ends as lost first)
//   press, another button held             stays                   the holder's mouseDown
//   double-click's press                   stays, or starts as     the holder's dblClick, for
//                                          above, marked           the left button only
//   move, a button held                    stays                   the holder's mouseMove
//   move, no button held (release lost)    ends                    the holder's mouseUp with the
//                                                                  pressed button, then the one
//                                                                  under's mouseMove
//   move with no capture                   none                    the one under's mouseMove
//   release, a button still held           stays                   the holder's mouseUp
//   release of the last button             ends                    the holder's mouseUp, then its
//                                                                  click: the left button up over
//                                                                  it, pressed not as a double's
//   release with no capture                none                    the one under's mouseUp
//   pane hidden or left, release elsewhere ends                    the holder's mouseUp with the
//                                                                  pressed button
//   Space or Enter down, up (the keyboard) none                    the icon's mouseDown; its
//                                                                  mouseUp, then its click
//
// "The one under" is the front-most visible icon or label under the pointer, or the pane itself.
//
// The pane's Qt side hands each event in together with itself as the host, which answers for that
// event: `under(event)` (null for the pane itself), `overPane(event)`, `eventFor(event, element,
// button)` the handlers' argument, and `watchReleases(on)`, since Qt may hand a release elsewhere
// while a capture lasts. The rules are templates over the two so that the pointer's hot path
// calls straight through.
class IconPress {
  public:
    explicit IconPress(PicturePane& pane) : pane_(pane) {}
    IconPress(const IconPress&) = delete;
    IconPress& operator=(const IconPress&) = delete;

    bool capturing() const { return capture_.active; }

    // `only`: no other button is held.
    template <typename Host, typename Event>
    void press(Host& host, const Event& event, int button, bool only) {
        // A press with no other button held starts afresh: a popup opened by an earlier press may
        // have swallowed its release, which the element that took that press still gets.
        if (!capture_.active || only) {
            lost(host);
            start(host, host.under(event), button, false);
        }
        down(capture_.element, host.eventFor(event, capture_.element, button));
    }

    template <typename Host, typename Event>
    void doublePress(Host& host, const Event& event, int button, bool only) {
        // The press just before it has started the capture; this only marks it as a double's.
        if (!capture_.active || only)
            start(host, host.under(event), button, true);
        // Like a click, a double-click is the left button's.
        if (button != Button::Left)
            return;
        if (auto& handler = handlersOf(capture_.element).dblClick)
            handler();
    }

    template <typename Host, typename Event>
    void move(Host& host, const Event& event, bool buttonsHeld) {
        if (capture_.active && !buttonsHeld)
            lost(host);
        Element* target = capture_.active ? capture_.element : host.under(event);
        if (auto& handler = handlersOf(target).mouseMove)
            handler(host.eventFor(event, target, 0));
    }

    // `buttonsLeft`: a button is still held after this one.
    template <typename Host, typename Event>
    void release(Host& host, const Event& event, int button, bool buttonsLeft) {
        if (!capture_.active) {
            Element* target = host.under(event);
            up(target, host.eventFor(event, target, button));
            return;
        }
        const Capture held = capture_;
        if (!buttonsLeft) {
            capture_.active = false;
            host.watchReleases(false);
        }
        up(held.element, host.eventFor(event, held.element, button));
        const bool click = !held.fromDoubleClick && held.pressedButton == Button::Left &&
                           button == Button::Left && !buttonsLeft && host.overPane(event) &&
                           host.under(event) == held.element;
        if (click) {
            if (auto& handler = handlersOf(held.element).click)
                handler();
        }
    }

    // The release will never come: the press ends as a release away from the element would, so
    // that no icon is left in its pressed picture. The pane was hidden while the button was held,
    // or a popup opened meanwhile took the release.
    template <typename Host> void lost(Host& host) {
        if (!capture_.active)
            return;
        const Capture held = capture_;
        capture_.active = false;
        host.watchReleases(false);
        up(held.element, MouseEvent{held.pressedButton, 0, 0, 0});
    }

    // The keyboard's press of an icon, as the left button over its middle.
    void keyDown(Image& icon, const MouseEvent& e);
    void keyUp(Image& icon, const MouseEvent& e, bool click);

  private:
    struct Capture {
        bool active = false;
        Element* element = nullptr; // null: the pane itself
        bool fromDoubleClick = false;
        int pressedButton = 0;
    };

    PointerHandlers& handlersOf(Element* element) {
        return element ? element->events : pane_.events;
    }
    template <typename Host> void start(Host& host, Element* element, int button, bool fromDouble) {
        capture_ = {true, element, fromDouble, button};
        host.watchReleases(true);
    }
    void down(Element* element, const MouseEvent& e) {
        if (element)
            element->showPressed(true);
        if (auto& handler = handlersOf(element).mouseDown)
            handler(e);
    }
    void up(Element* element, const MouseEvent& e) {
        if (element)
            element->showPressed(false);
        if (auto& handler = handlersOf(element).mouseUp)
            handler(e);
    }

    PicturePane& pane_;
    Capture capture_;
};

} // namespace tk
