// SPDX-License-Identifier: MIT
#pragma once

// The program's window icon: the PNGs that are installed into the icon theme, so that the window
// shows the launcher's icon even when the program runs from its build directory.

#include <QIcon>

namespace tk {

// Its pictures are decoded when something first asks for them: an X11 window as it is made,
// for its icon property; a window system that takes no icon from the program, never.
QIcon programIcon();

} // namespace tk
