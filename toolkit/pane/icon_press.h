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
class IconPress {
  public:
    // What the pane's Qt side answers for the event being handed in.
    class Host {
      public:
        virtual Element* under() const = 0; // null: the pane itself
        virtual bool overPane() const = 0;  // the pointer inside the pane
        virtual MouseEvent eventFor(Element* element, int button) const = 0;
        // Qt may hand a release elsewhere while a capture lasts: the host watches for those.
        virtual void watchReleases(bool on) = 0;

      protected:
        ~Host() = default;
    };

    IconPress(PicturePane& pane, Host& host) : pane_(pane), host_(host) {}
    IconPress(const IconPress&) = delete;
    IconPress& operator=(const IconPress&) = delete;

    bool capturing() const { return capture_.active; }

    // `only`: no other button is held.
    void press(int button, bool only);
    void doublePress(int button, bool only);
    void move(bool buttonsHeld);
    // `buttonsLeft`: a button is still held after this one.
    void release(int button, bool buttonsLeft);
    // The release will never come.
    void lost();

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
    void start(Element* element, int button, bool fromDoubleClick);
    void down(Element* element, const MouseEvent& e);
    void up(Element* element, const MouseEvent& e);

    PicturePane& pane_;
    Host& host_;
    Capture capture_;
};

} // namespace tk
