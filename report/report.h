// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The program's title: its main window's caption, the title of its message boxes and the name its
// settings are kept under.
inline constexpr const char* ProgramTitle = "Tessavine";

// The name the program is run by, which starts every line it writes for a person to read.
inline constexpr std::string_view CommandName = "tessavine";

// `message` as such a line, "tessavine: <message>", without its line end.
std::string reportText(std::string_view message);

// One line on stderr, "tessavine: <message>", written in a single call so that lines from two
// sources never interleave.
void reportLine(std::string_view message);

// `text` made safe to show inside double quotes on one line: quotes, backslashes and control
// characters escaped, and cut short when very long.
std::string printable(std::string_view text);
