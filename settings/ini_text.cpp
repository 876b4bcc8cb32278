// SPDX-License-Identifier: MIT
#include "settings/ini_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// High and low surrogates are the two halves of a UTF-16 pair; the ranges do not overlap, so one
// unit is enough to tell which half it is.
bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Takes a 32-bit character so that a wider one is compared whole and not cut down to a byte that
// might look like a digit. Returns -1 for anything but a hex digit, in either case.
int hexValue(char32_t c) {
    if (c >= '0' && c <= '9') {
        return int(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return int(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return int(c - 'A' + 10);
    }
    return -1;
}

// The caller must not pass a surrogate, since nothing here refuses one. Each branch puts the top
// bits in the lead byte and six bits in each byte after it: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += char16_t(cp);
    } else {
        // The 20 bits above 0x10000 are split into two tens. U+1F600 leaves 0xF600, which gives
        // D83D and DE00.
        out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// UTF-16 back to UTF-8; nothing when it holds a lone surrogate, which UTF-8 cannot carry.
std::optional<std::string> fromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // The reverse of the split in appendUtf16(): D83D and DE00 give 0x10000 + 0xF400 +
            // 0x200, which is U+1F600.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            return std::nullopt;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

} // namespace

// Returns a view into the caller's text, so it is valid only as long as that text is. Text made up
// of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Folds ASCII letters only and does not depend on the locale; bytes of non-ASCII characters
    // must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` followers must all be there, so the loop below cannot read
        // past the end.
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by `extra`, which is 1 to 3 here; entry 0 is only filler. The lead byte alone
        // does not rule out overlong three and four byte forms, surrogates such as ED A0 80, or F4
        // 90 and above.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t length = 1;
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
        }
        // substr() stops at the end of the text, so a sequence cut short fails isUtf8() as well.
        // One bad byte gives one U+FFFD and reading resumes at the next byte, so sound characters
        // after the damage survive.
        if (b >= 0x80 && (length == 1 || !isUtf8(text.substr(i, length)))) {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask keeps the payload of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        appendUtf16(out, cp);
        i += length;
    }
    return out;
}

// Only ASCII letters, digits, "_", "-" and "." stand for themselves, so a "\" in the result can
// only mean "/" and a "%" can only begin an escape. "a b/é" becomes a%20b\%E9. Works on UTF-16
// units, so a character past U+FFFF is written as two %U escapes.
std::string escapeName(std::u16string_view name) {
    std::string out;
    out.reserve(name.size() * 3 / 2);
    for (const char16_t u : name) {
        if (u == '/') {
            out += '\\';
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                   u == '_' || u == '-' || u == '.') {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(u >> shift) & 0xF];
            }
        }
    }
    return out;
}

// Undoes escapeName(), and also takes names it would not write: raw UTF-8, lower-case hex digits
// and a "%" that begins no escape.
std::u16string unescapeName(std::string_view spelling) {
    const std::u16string decoded = toUtf16(spelling);
    const std::size_t size = decoded.size();
    std::u16string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const char16_t u = decoded[i];
        if (u == '\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (u != '%' || i + 1 == size) {
            out += u;
            ++i;
            continue;
        }
        // "%" takes two digits and "%U" four, so %E9 gives U+00E9 and %U20AC gives U+20AC.
        std::size_t first = i + 1;
        std::size_t digits = 2;
        if (decoded[first] == 'U') {
            ++first;
            digits = 4;
        }
        char16_t value = 0;
        bool ok = first + digits <= size;
        for (std::size_t k = 0; ok && k < digits; ++k) {
            const int h = hexValue(decoded[first + k]);
            ok = h >= 0;
            // After a bad digit h is -1 and this value is meaningless, but ok is then false and it
            // is dropped.
            value = char16_t((value << 4) | h);
        }
        if (!ok) {
            // Only the "%" is consumed; what follows is read again as ordinary text, so "%zz"
            // stays "%zz".
            out += u'%';
            ++i;
            continue;
        }
        out += value;
        i = first + digits;
    }
    return out;
}

namespace {

// A plain string in the forms QSettings keeps strings apart from its other "@" forms.
std::u16string taggedText(std::string_view text) {
    std::u16string s = toUtf16(text);
    if (s.find(u'\0') != std::u16string::npos) {
        return u"@String(" + s + u")";
    }
    if (s.starts_with(u'@')) {
        s.insert(s.begin(), u'@');
    }
    return s;
}

void appendHexEscape(std::string& out, char16_t u) {
    out += "\\x";
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (u >> shift) & 0xF;
        if (digit != 0 || !leading || shift == 0) {
            out += "0123456789abcdef"[digit];
            leading = false;
        }
    }
}

// The unit at `i` as a value spells it, or the pair starting there; moves `i` past what it took.
// Gives true when a hex digit after it would be read as part of its escape.
bool appendEscaped(std::string& out, std::u16string_view s, std::size_t& i) {
    const char16_t u = s[i];
    switch (u) {
    case '\0':
        out += "\\0";
        return true;
    case '\a':
        out += "\\a";
        return false;
    case '\b':
        out += "\\b";
        return false;
    case '\f':
        out += "\\f";
        return false;
    case '\n':
        out += "\\n";
        return false;
    case '\r':
        out += "\\r";
        return false;
    case '\t':
        out += "\\t";
        return false;
    case '\v':
        out += "\\v";
        return false;
    case '"':
    case '\\':
        out += '\\';
        out += char(u);
        return false;
    default:
        break;
    }
    if (u <= 0x1F) {
        appendHexEscape(out, u);
        return true;
    }
    if (isHighSurrogate(u) && i + 1 < s.size() && isLowSurrogate(s[i + 1])) {
        appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
        ++i;
    } else {
        appendUtf8(out, u);
    }
    return false;
}

} // namespace

std::string escapeValue(std::string_view text) {
    const std::u16string s = taggedText(text);
    std::string out;
    out.reserve(s.size() * 3 / 2);
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u == ';' || u == ',' || u == '=') {
            needsQuotes = true;
        }
        if (escapeNextIfDigit && hexValue(u) >= 0) {
            appendHexEscape(out, u);
            continue;
        }
        escapeNextIfDigit = appendEscaped(out, s, i);
    }
    if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out = '"' + out + '"';
    }
    return out;
}

namespace {

// The escape after a backslash at `i`, added to `result` as QSettings reads it (in 16 bits);
// moves `i` past it. False for an escape it would not read as a plain string's.
bool readEscape(std::string_view spelling, std::size_t& i, std::u16string& result) {
    constexpr std::array<std::pair<char, char>, 11> kEscapes{{{'a', '\a'},
                                                              {'b', '\b'},
                                                              {'f', '\f'},
                                                              {'n', '\n'},
                                                              {'r', '\r'},
                                                              {'t', '\t'},
                                                              {'v', '\v'},
                                                              {'"', '"'},
                                                              {'?', '?'},
                                                              {'\'', '\''},
                                                              {'\\', '\\'}}};
    if (i >= spelling.size()) {
        return false;
    }
    const char e = spelling[i++];
    for (const auto& [letter, meaning] : kEscapes) {
        if (e == letter) {
            result += char16_t(meaning);
            return true;
        }
    }
    if (e == 'x') {
        if (i >= spelling.size() || hexValue(char32_t(spelling[i])) < 0) {
            return false;
        }
        char16_t value = 0;
        for (int h; i < spelling.size() && (h = hexValue(char32_t(spelling[i]))) >= 0; ++i) {
            value = char16_t((value << 4) + h);
        }
        result += value;
        return true;
    }
    if (e >= '0' && e <= '7') {
        char16_t value = char16_t(e - '0');
        for (; i < spelling.size() && spelling[i] >= '0' && spelling[i] <= '7'; ++i) {
            value = char16_t((value << 3) + (spelling[i] - '0'));
        }
        result += value;
        return true;
    }
    return false;
}

// A string read from its value, less the form QSettings tags it with; nothing for its other forms.
std::optional<std::u16string> untagged(std::u16string text) {
    if (text.starts_with(u"@@")) {
        text.erase(0, 1);
    } else if (text.starts_with(u"@String(") && text.ends_with(u')')) {
        text = text.substr(8, text.size() - 9);
    } else if (text.starts_with(u'@')) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<std::string> plainValue(std::string_view spelling) {
    // The state machine QSettings reads a value with, less the list and the forms it does not
    // write.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::u16string result;
    bool inQuotes = false;
    bool quoted = false;
    std::size_t chopLimit = 0;
    std::size_t i = 0;
    while (i < spelling.size() && blank(spelling[i])) {
        ++i;
    }
    while (i < spelling.size()) {
        const char c = spelling[i];
        if (c == '\\') {
            ++i;
            if (!readEscape(spelling, i, result)) {
                return std::nullopt;
            }
            chopLimit = result.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                while (i < spelling.size() && blank(spelling[i])) {
                    ++i;
                }
                chopLimit = result.size();
            }
        } else if (c == ',' && !inQuotes) {
            return std::nullopt;
        } else {
            const std::size_t j = std::min(spelling.find_first_of("\\\",", i + 1), spelling.size());
            result += toUtf16(spelling.substr(i, j - i));
            i = j;
        }
    }
    if (inQuotes) {
        return std::nullopt;
    }
    if (!quoted) {
        while (result.size() > chopLimit && (result.back() == u' ' || result.back() == u'\t')) {
            result.pop_back();
        }
    }
    const auto text = untagged(std::move(result));
    return text ? fromUtf16(*text) : std::nullopt;
}
