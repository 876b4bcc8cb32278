// SPDX-License-Identifier: MIT
#include "toolkit/platform/held_key.h"

#include "toolkit/platform/window_system.h"

#include <QKeyEvent>

#include <utility>

namespace tk {

// Follows one key from press to release, with key_ at 0 while none is held. A release the server
// contradicts is only noted in unsureRelease_, and the next press of that key settles it.
HeldKey::HeldKey()
    : serverState_([](const QKeyEvent& event) {
          return WindowSystem::current().holdsKeyDown(event.nativeScanCode());
      }) {}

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
    // Taking the note clears it, so it judges one press only. After an unsure release at 500, a
    // press at 500 repeats and one at 620 ends and starts.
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
    // No answer counts as up, so the release clicks.
    return serverState_(event).value_or(false);
}

} // namespace tk
