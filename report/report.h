// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// One line on stderr, "tessavine: <message>", written in a single call so that lines from two
// sources never interleave.
void reportLine(std::string_view message);

// `text` made safe to show inside double quotes on one line: quotes, backslashes and control
// characters escaped, and cut short when very long.
std::string printable(std::string_view text);
