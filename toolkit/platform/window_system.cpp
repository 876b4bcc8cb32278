// SPDX-License-Identifier: MIT
#include "toolkit/platform/window_system.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace tk {

namespace {

// The Motif window manager hints, which X11 window managers read for which functions and
// decorations a window wants.
enum : std::uint32_t {
    MwmHintsFunctions = 1u << 0,
    MwmHintsDecorations = 1u << 1,
    MwmFuncMove = 1u << 2,
    MwmFuncClose = 1u << 5,
    MwmDecorBorder = 1u << 1,
    MwmDecorTitle = 1u << 3,
    MwmDecorMenu = 1u << 4,
};

// flags, functions, decorations, input mode, status
constexpr std::array<std::uint32_t, 5> FixedDialogHints = {
    MwmHintsFunctions | MwmHintsDecorations, MwmFuncMove | MwmFuncClose,
    MwmDecorBorder | MwmDecorTitle | MwmDecorMenu, 0, 0};

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Adds one state to a window that is not mapped yet, where the window manager reads the property
// when it maps the window; Qt keeps what it finds there when it adds its own states.
void addState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    const xcb_atom_t property = atomNamed(connection, "_NET_WM_STATE");
    if (property == XCB_ATOM_NONE || state == XCB_ATOM_NONE)
        return;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool present = false;
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i)
            present = present || states[i] == state;
    }
    std::free(reply);
    if (!present)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_ATOM, 32,
                            1, &state);
}

class X11 final : public WindowSystem {
  public:
    bool centresTitles() const override { return false; }
    bool drawsTitleBars() const override { return false; }
    bool mayBeMinimised(const QWidget& window) const override { return window.isMinimized(); }
    void restoreMinimised(QWidget&) const override {}
    // Qt's own hints offer the window manager a resize function and handles even for a window of
    // fixed size, and never keep a window out of the taskbar.
    void askFixedFrame(QWidget& window, bool listed) const override {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return;
        xcb_connection_t* connection = x11->connection();
        const auto id = xcb_window_t(window.winId());
        const xcb_atom_t motif = atomNamed(connection, "_MOTIF_WM_HINTS");
        if (motif != XCB_ATOM_NONE)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32,
                                std::uint32_t(FixedDialogHints.size()), FixedDialogHints.data());
        if (!listed)
            addState(connection, id, atomNamed(connection, "_NET_WM_STATE_SKIP_TASKBAR"));
        xcb_flush(connection);
    }
    // One round trip to the X server, only for a release Qt did not mark as a repeat.
    std::optional<bool> holdsKeyDown(quint32 scanCode) const override {
        const auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection || scanCode == 0 || scanCode > 255)
            return std::nullopt;
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
        if (!reply)
            return std::nullopt;
        const bool down = (reply->keys[scanCode / 8] >> (scanCode % 8)) & 1;
        std::free(reply);
        return down;
    }
    bool endsWithoutStoppingThreads() const override { return false; }
    // Qt sets a window's title through Xlib as well as through xcb, and Xlib notes each request it
    // sends until it next reads a reply, which with xcb reading the events it is never asked to:
    // some 120 bytes more with every message box shown. One round trip through Xlib reads them
    // all. Xlib is Qt's to load; it is looked up where Qt loaded it, not linked.
    void forgetClosedWindows() const override {
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (!display)
            return;
        using Sync = int (*)(Display*, int);
        static const Sync sync = [] {
            void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
            return xlib ? reinterpret_cast<Sync>(dlsym(xlib, "XSync")) : nullptr;
        }();
        if (sync)
            sync(display, 0);
    }
};

class Wayland final : public WindowSystem {
  public:
    bool centresTitles() const override { return true; }
    bool drawsTitleBars() const override { return true; }
    // From Qt 6.8 the minimise button Qt draws on the title bar asks the compositor and leaves
    // the window's state as it was, and the compositor says nothing Qt reads at once: any window
    // that is not the active one may be minimised. Mapping such a window afresh also brings it in
    // front, which Wayland has no other request for.
    bool mayBeMinimised(const QWidget& window) const override {
        return window.isMinimized() || !window.isActiveWindow();
    }
    void restoreMinimised(QWidget& window) const override { window.hide(); }
    // The compositor decides the frame; a fixed size is all a client can say.
    void askFixedFrame(QWidget&, bool) const override {}
    std::optional<bool> holdsKeyDown(quint32) const override { return std::nullopt; }
    // Qt 6.4's Wayland plugin can hang while it stops its event threads: the main thread waits for
    // a reader thread that waits for another reader already gone.
    bool endsWithoutStoppingThreads() const override { return true; }
    void forgetClosedWindows() const override {}
};

constexpr X11 x11;
constexpr Wayland wayland;

} // namespace

const WindowSystem& WindowSystem::current() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return wayland;
    return x11;
}

namespace {

// Ends the expectation once the window it is for is active or hidden.
class ActivationWatch final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window &&
            (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide)) {
            watched->removeEventFilter(this);
            window = nullptr;
        }
        return false;
    }
    QPointer<QWidget> window;
};

ActivationWatch& activationWatch() {
    static ActivationWatch watch;
    return watch;
}

} // namespace

void expectActivation(QWidget& window) {
    ActivationWatch& watch = activationWatch();
    if (watch.window)
        watch.window->removeEventFilter(&watch);
    watch.window = nullptr;
    if (!window.isVisible() || window.isActiveWindow())
        return;
    watch.window = &window;
    window.installEventFilter(&watch);
}

bool activationExpected() {
    const QWidget* window = activationWatch().window;
    return window && window->isVisible() && !window->isActiveWindow();
}

} // namespace tk
