// SPDX-License-Identifier: MIT
#pragma once

// Where X11 and Wayland differ for this program, in one place: the rest of the toolkit asks the
// window system it runs on and never which one that is.

#include <QtGlobal>

#include <optional>

class QWidget;

namespace tk {

class WindowSystem {
  public:
    // The one Qt runs on; any platform that is neither X11 nor Wayland (offscreen) behaves as X11
    // does, minus what needs an X connection.
    static const WindowSystem& current();

    // Qt draws the title bars itself and centres the title over the whole bar, so the room the
    // bar's icon and buttons take on one side is needed on the other as well.
    virtual bool centresTitles() const = 0;
    // Whether Qt draws each title bar into its window's own picture, so that a window the keyboard
    // comes to or leaves has to be drawn again for its bar to show it (see title_bars.h).
    virtual bool drawsTitleBars() const = 0;
    // Whether a window the program has shown, and shows again, may be minimised and must then be
    // brought back with restoreMinimised().
    virtual bool mayBeMinimised(const QWidget& window) const = 0;
    // Brings back a minimised window that is about to be shown again.
    virtual void restoreMinimised(QWidget& window) const = 0;
    // Asks the window manager for a frame with a title bar and a close box only, before the window
    // is mapped; `listed` keeps it in the taskbar.
    virtual void askFixedFrame(QWidget& window, bool listed) const = 0;
    // Whether the display server holds a key down now, by its native scan code; nothing where it
    // cannot tell (on Wayland the client makes the repeats itself, and Qt marks each one).
    virtual std::optional<bool> holdsKeyDown(quint32 scanCode) const = 0;
    // Stopping the platform's event threads can hang for good once the event loop has ended: the
    // process should then end with the loop's status instead of unwinding.
    virtual bool endsWithoutStoppingThreads() const = 0;
    // Lets go of what the window system's client library keeps of a window that has gone (a
    // message box): nothing grows with the windows a long run shows.
    virtual void forgetClosedWindows() const = 0;

  protected:
    ~WindowSystem() = default;
};

// The window manager makes a window active some time after the program asks it to. Meanwhile the
// focus may come back to the window it left (a popup that closed as its command opened a dialog):
// the focus is only passing through there, on its way to the window that is coming, and assistive
// technology should not hear of it. The window asked for is expected until it is active, hidden
// or gone, or until another is asked for.
void expectActivation(QWidget& window);
// Whether a window that the program asked to make active is still to become active.
bool activationExpected();

} // namespace tk
