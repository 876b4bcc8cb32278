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

// Qt aborts with a core dump when its window system is not there; this says why in one line
// instead, before the application object is made. It gives that line when no platform Qt would
// try has a display to talk to, and nothing when one has or the platform needs none (offscreen).
std::optional<std::string> missingDisplay(const EnvLookup& env,
                                          const std::vector<std::string_view>& arguments);

} // namespace tk
