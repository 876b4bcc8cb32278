// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// What the command line asks for instead of the window: text for stdout, or one problem for
// stderr (without the program's prefix), and the status to end with.
struct CommandLineAnswer {
    std::string output;
    std::string problem;
    int status = 0;
};

// Read before the application object exists, so --help and --version need no display. Nothing
// when the program is to start as usual; Qt's own options (-platform, -display, -style and the
// rest) are left in place for the application object to take.
std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string_view>& arguments);

} // namespace tk
