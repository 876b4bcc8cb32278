// SPDX-License-Identifier: MIT
#include "report/report.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr const char* kHex = "0123456789abcdef";

void addHexByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

void addCodePoint(std::string& out, std::uint32_t cp) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(cp >> shift) & 0xF];
    }
}

// The length of the well-formed UTF-8 sequence at the start of `text` and the character it
// encodes, or 0: a stray continuation byte, a truncated or overlong sequence, a surrogate or a
// value past U+10FFFF is no character.
std::size_t decode(std::string_view text, std::uint32_t& cp) {
    const auto b = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = b(0);
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// The one escaper. Everything a terminal or a line reader could take for more than text goes out
// as an escape: C0 and C1 controls, DEL, the line and paragraph separators, and bytes that are no
// UTF-8. `quotes` also escapes the backslash and the double quote, so that what is shown between
// quotes reads back unambiguously.
std::string escaped(std::string_view text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::uint32_t cp = 0;
        const std::size_t length = decode(text, cp);
        if (length == 0) {
            addHexByte(out, static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
            continue;
        }
        if (quotes && (cp == '"' || cp == '\\')) {
            out += '\\';
            out += char(cp);
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F) {
            addHexByte(out, static_cast<unsigned char>(cp));
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            addCodePoint(out, cp);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

} // namespace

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
    // Whatever a message carries, it stays one line that cannot move the terminal's cursor or
    // change its state; text already made printable passes through as it is.
    std::string line = reportText(escaped(message, false));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string printable(std::string_view text) {
    constexpr std::size_t kShown = 120;
    bool cut = false;
    if (text.size() > kShown) {
        std::size_t end = kShown;
        // Do not split a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text = text.substr(0, end);
        cut = true;
    }
    std::string out = escaped(text, true);
    if (cut) {
        out += "...";
    }
    return out;
}

std::string shownName(std::string_view name) {
    return escaped(name, true);
}
