// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tk {

class Menu;

// Message box styles, as the callers pass them.
namespace MsgBoxStyle {
inline constexpr int OkOnly = 0;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
} // namespace MsgBoxStyle

// The operations that block in a nested loop until the user answers. The real host runs the
// desktop's dialogs (widgets/desktop_modal_host.h); tests put in their own host to see what was
// asked and to answer it.
class ModalHost {
  public:
    virtual ~ModalHost() = default;
    // Application-modal; returns when the box is closed.
    virtual void messageBox(const std::string& text, int style, const std::string& title) = 0;
    // Application-modal, with a button for each choice: the first is the default, the last is
    // what Escape and the box's close box choose. Returns the index of the choice taken.
    virtual std::size_t ask(const std::string& text, int style,
                            const std::vector<std::string>& choices, const std::string& title) = 0;
    // The picked colour, or nothing when the user cancels.
    virtual std::optional<Colour> pickColour(Colour initial, const std::string& title) = 0;
    // Shows the menu's items at the pointer; the chosen item's Click runs before this returns.
    virtual void popupMenu(Menu& menu) = 0;
    // The same with the menu's top-left corner at a point: a popup asked for from the keyboard.
    virtual void popupMenuAt(Menu& menu, ScreenPoint at) = 0;
};

} // namespace tk
