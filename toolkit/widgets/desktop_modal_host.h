// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/modal.h"

namespace tk {

// The host that shows real dialogs, anchored to the session's main window.
class DesktopModalHost : public ModalHost {
  public:
    void messageBox(const std::string& text, int style, const std::string& title) override;
    std::size_t ask(const std::string& text, int style, const std::vector<std::string>& choices,
                    const std::string& title) override;
    std::optional<Colour> pickColour(Colour initial, const std::string& title) override;
    void popupMenu(Menu& menu) override;
    void popupMenuAt(Menu& menu, ScreenPoint at) override;
};

} // namespace tk
