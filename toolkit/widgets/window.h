// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/types.h"
#include "toolkit/widgets/main_window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tk {

// Where controls are placed: the client area of a window or the inside of a frame.
class Container {
  public:
    struct Area; // the widget behind it, known only inside the toolkit
    virtual Area& area() = 0;

  protected:
    ~Container() = default;
};

// A top-level dialog window with a fixed border and a close box, shown modeless in front of the
// main window that owns it. It lives for one opening: once closed it stays closed, and whoever made
// it discards it and builds a new one for the next opening.
class Window : public OwnedWindow, public Container {
  public:
    Window(std::string_view caption, Twips clientWidth, Twips clientHeight);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::string caption() const;

    // Load runs once, before the window is first shown; Unload whenever it closes, by code or by
    // its close box. Closing is never refused.
    std::function<void()> onLoad;
    std::function<void()> onUnload;
    // The desktop session asks for what closing would save, while the window stays open.
    std::function<void()> onCommitData;
    // Runs after Unload, once the window is hidden; the object may be handed to discardLater here.
    std::function<void()> onClosed;

    // The first call loads the window and shows it centred on the owner, which stays usable; later
    // calls only raise and activate it. A closed window is not shown again.
    void showModeless(MainWindow& owner);
    void close();
    bool isOpen() const;
    bool isClosed() const;

    // Tells assistive technology at once what has changed.
    void announce(std::string_view text);

    // The width of the whole window, border included.
    Twips outerWidth() const;
    void setOuterWidth(Twips width);

    void closeWithOwner() override { close(); }
    void commitWithOwner() override;
    Area& area() override;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// Runs `work` from the event loop once the current event has been handled: the way to discard a
// window from inside one of its own handlers.
void runLater(std::function<void()> work);

} // namespace tk
