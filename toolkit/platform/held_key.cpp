// SPDX-License-Identifier: MIT
#include "toolkit/platform/held_key.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace tk {

namespace {

// One round trip to the X server, only for a release Qt did not mark as a repeat.
std::optional<bool> xServerHoldsDown(const QKeyEvent& event) {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const quint32 code = event.nativeScanCode();
    if (!connection || code == 0 || code > 255)
        return std::nullopt;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return std::nullopt;
    const bool down = (reply->keys[code / 8] >> (code % 8)) & 1;
    std::free(reply);
    return down;
}

} // namespace

HeldKey::HeldKey() : serverState_(xServerHoldsDown) {}

HeldKey::HeldKey(ServerState serverState) : serverState_(std::move(serverState)) {}

HeldKey::Press HeldKey::press(const QKeyEvent& event) {
    if (key_ == 0) {
        // A repeat of a key that went down before this control had the focus presses nothing.
        if (event.isAutoRepeat())
            return Press::Repeats;
        key_ = event.key();
        return Press::Starts;
    }
    if (event.key() != key_)
        return Press::Repeats;
    const std::optional<quint64> unsure = std::exchange(unsureRelease_, std::nullopt);
    return unsure && event.timestamp() != *unsure ? Press::EndsAndStarts : Press::Repeats;
}

bool HeldKey::release(const QKeyEvent& event) {
    if (key_ == 0 || event.key() != key_ || event.isAutoRepeat())
        return false;
    if (stillDown(event)) {
        unsureRelease_ = event.timestamp();
        return false;
    }
    drop();
    return true;
}

void HeldKey::drop() {
    key_ = 0;
    unsureRelease_.reset();
}

bool HeldKey::stillDown(const QKeyEvent& event) const {
    return serverState_(event).value_or(false);
}

} // namespace tk
