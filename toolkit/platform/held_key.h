// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QKeyEvent;

namespace tk {

// A press key (Space, Enter) held down on a control, whose click comes when the key comes up.
// X11 repeats a held key as pairs of a release and a press with one time stamp, and Qt marks
// the release as a repeat only when the press has already reached its queue. On a busy machine
// the press can reach it a moment later, and the release then looks like the key coming up. So
// for a release Qt did not mark, the display server is asked whether the key is still down; if
// it is, the next press of the key tells: the same time stamp is the repeat, a later one means
// the key did come up and went down again.
class HeldKey {
  public:
    // Whether the display server holds the key of the event down now; nothing where it cannot
    // tell (on Wayland the client makes the repeats itself, and Qt marks each one).
    using ServerState = std::function<std::optional<bool>(const QKeyEvent&)>;

    HeldKey();
    explicit HeldKey(ServerState serverState);

    enum class Press {
        Starts,       // the key goes down: the control is pressed
        Repeats,      // a repeat of the key held, or another key while one is held: nothing
        EndsAndStarts // the key came up in between: the control is clicked, then pressed again
    };
    Press press(const QKeyEvent& event);
    // True when the key held came up: the control is clicked.
    bool release(const QKeyEvent& event);
    // The hold ends without a click (the focus went elsewhere).
    void drop();
    bool held() const { return key_ != 0; }
    // Whether the key of the event is still down, where the server can tell; false elsewhere.
    bool stillDown(const QKeyEvent& event) const;

  private:
    ServerState serverState_;
    int key_ = 0;
    std::optional<quint64> unsureRelease_; // the time of a release with the key still down
};

} // namespace tk
