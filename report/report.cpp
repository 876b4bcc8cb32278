// SPDX-License-Identifier: MIT
#include "report/report.h"

#include <cstdio>

// Puts the command name before a message, as a string or as a flushed line on stderr, and escapes
// text for quoting. Neither reportText nor reportLine calls printable, so a line break in a
// message goes out as it stands.
std::string reportText(std::string_view message) {
    std::string line(CommandName);
    line += ": ";
    line += message;
    return line;
}

void reportLine(std::string_view message) {
    std::string line = reportText(message);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string printable(std::string_view text) {
    constexpr std::size_t kShown = 120;
    bool cut = false;
    if (text.size() > kShown) {
        // The byte at end is the first one dropped: if a two-byte character fills bytes 119 and
        // 120, end steps back to 119.
        std::size_t end = kShown;
        // Do not split a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text = text.substr(0, end);
        cut = true;
    }
    std::string out;
    for (const char c : text) {
        // As a signed char, a UTF-8 byte above 0x7F would be negative and pass for a control
        // character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    if (cut) {
        out += "...";
    }
    return out;
}
