// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Reads one environment variable, null when it is unset: the shape of std::getenv.
using EnvLookup = std::function<const char*(const char*)>;

// Whether an X server answers at the display of that name (empty: DISPLAY's).
using XProbe = std::function<bool(std::string_view display)>;
bool xServerAnswers(std::string_view display);
// Whether a Wayland compositor listens on the socket at that path.
using WaylandProbe = std::function<bool(const std::string& socketPath)>;
bool waylandAnswers(const std::string& socketPath);

// Qt aborts with a core dump and a plea to reinstall when its window system is not there; this
// says why in one line instead, before the application object is made. It gives that line when
// no platform Qt would try has a display to talk to, or when the only one is an X display that
// nothing answers at (a DISPLAY left from a session that is gone) or a Wayland socket that no
// compositor listens on (a WAYLAND_DISPLAY from such a session, a stale wayland-0), and nothing
// when there is a display or the platform needs none (offscreen).
std::optional<std::string> missingDisplay(const EnvLookup& env,
                                          const std::vector<std::string_view>& arguments,
                                          const XProbe& xAnswers = xServerAnswers,
                                          const WaylandProbe& wlAnswers = waylandAnswers);

} // namespace tk
