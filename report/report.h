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
// sources never interleave. Any control character, line separator or byte that is not UTF-8 left
// in `message` is escaped on the way, so one message is always one line.
void reportLine(std::string_view message);

// `text` made safe to show inside double quotes on one line: quotes, backslashes, C0 and C1
// control characters, the line and paragraph separators and bytes that are not UTF-8 escaped
// (\n, \x1b, \u0085, \xff), and cut short when very long.
std::string printable(std::string_view text);

// A name from outside (a path, a link's target, a host name) escaped as printable() does, whole.
std::string shownName(std::string_view name);
