// SPDX-License-Identifier: MIT
#include "settings/text_forms.h"

#include "settings/ini_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Line ends too: a value read from an escaped "\n" may carry them.
std::string_view blankTrimmed(std::string_view s) {
    return trimmed(s, " \t\r\n");
}

// A plain comparison, so the locale has no say and bytes above 0x7F are simply no digits.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number, "-12.5" or "-12,5", and with `exponent` also "-1.25e1", rewritten with "."
// for from_chars. Signs other than a leading "-" (and the exponent's own), hex, "nan" and "inf"
// are refused here.
std::optional<std::string> normalDecimal(std::string_view text, bool exponent) {
    text = blankTrimmed(text);
    std::string out;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        out += '-';
        ++i;
    }
    // One separator is allowed, whichever it is: "12,5" becomes "12.5", while "1.234,5" stops at
    // the comma and is refused below as having text left over. ".5" and "5." pass, since one digit
    // on either side is enough.
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digits = true;
            out += c;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            out += '.';
        } else {
            break;
        }
    }
    // Refuses empty text, and a "-" or "." standing alone.
    if (!digits) {
        return std::nullopt;
    }
    // Without `exponent` the "e" is left unread, and the check for leftover text refuses the
    // number.
    if (i < text.size() && exponent && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            // from_chars takes a "+" here, though not in front of the number, so the sign can be
            // copied as it stands.
            out += text[i++];
        }
        const std::size_t first = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            out += text[i];
        }
        if (i == first) {
            return std::nullopt;
        }
    }
    // The whole text must be the number: "12px" is refused, not read as 12.
    if (i != text.size()) {
        return std::nullopt;
    }
    return out;
}

template <typename T> std::optional<T> parseDecimal(std::string_view text, bool exponent = false) {
    const auto normal = normalDecimal(text, exponent);
    if (!normal) {
        return std::nullopt;
    }
    T value{};
    const char* end = normal->data() + normal->size();
    const auto [ptr, ec] =
        std::from_chars(normal->data(), end, value,
                        exponent ? std::chars_format::general : std::chars_format::fixed);
    // A number too large for T, such as "1e99" for a float, comes back as an error in `ec` and is
    // refused, not clamped.
    if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string positionText(float twips) {
    if (twips == 0) {
        return "0"; // not "-0"
    }
    // Shortest round-trip text in fixed notation: whole values come out as plain integers.
    std::array<char, 128> buf{};
    // The buffer holds any finite float in this form: the largest has 39 digits before the point,
    // and the smallest need fewer than 60 characters in all. 1320 gives "1320" and 1320.5 gives
    // "1320.5".
    const auto [ptr, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), twips, std::chars_format::fixed);
    if (ec != std::errc{}) {
        return std::to_string(twips);
    }
    return std::string(buf.data(), ptr);
}

// Takes an exponent, which positionText does not write. A magnitude of exactly
// kMaxPositionMagnitude is still accepted.
std::optional<float> parsePosition(std::string_view text) {
    const auto value = parseDecimal<float>(text, true);
    if (!value || std::fabs(*value) > kMaxPositionMagnitude) {
        return std::nullopt;
    }
    // Turns a stored "-0" into plain zero, as positionText does on the way out.
    return value == 0 ? 0.0f : *value;
}

std::string colourText(std::int32_t colour) {
    return std::to_string(colour);
}

std::optional<std::int32_t> parseColour(std::string_view text) {
    text = blankTrimmed(text);
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    // Ten digits are enough for any 32-bit value and come to at most 9999999999, which fits the
    // 64-bit `magnitude`. That is why the conversion below needs no check for overflow. Leading
    // zeros count towards the ten.
    if (digits.empty() || digits.size() > 10) {
        return std::nullopt;
    }
    for (const char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
    }
    std::int64_t magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const std::int64_t value = negative ? -magnitude : magnitude;
    // The range runs from the lowest signed to the highest unsigned 32-bit value, so both
    // spellings of one colour are read: "-2147483643" and "2147483653" give the same result.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    // Modular conversion, defined since C++20: the unsigned spelling keeps its 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// Rounds to four decimals and then drops what says nothing: 8.25 goes from "8.2500" to "8.25", and
// 8 from "8.0000" by way of "8." to "8".
std::string fontSizeText(double points) {
    std::array<char, 512> buf{};
    const auto [ptr, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), points, std::chars_format::fixed, 4);
    if (ec != std::errc{}) {
        return std::to_string(points);
    }
    std::string text(buf.data(), ptr);
    if (text.find('.') != std::string::npos) {
        // The loop stops at the point, so the zeros of a whole number stay: "10.0000" becomes
        // "10.", then "10".
        while (text.ends_with('0')) {
            text.pop_back();
        }
        if (text.ends_with('.')) {
            text.pop_back();
        }
    }
    // A tiny negative such as -0.00001 rounds to "-0.0000" and would be left as "-0".
    return text == "-0" ? "0" : text;
}

// Both limits are themselves allowed. Decimals may follow a point or a comma, but an exponent is
// refused: "8,25" is read, "1e1" is not.
std::optional<double> parseFontSize(std::string_view text) {
    const auto value = parseDecimal<double>(text);
    if (!value || *value < kMinFontSize || *value > kMaxFontSize) {
        return std::nullopt;
    }
    return value;
}

std::string fontNumberText(std::int16_t value) {
    return std::to_string(value);
}

std::optional<bool> parseFontBold(std::string_view text) {
    const std::string_view t = blankTrimmed(text);
    if (equalsNoCase(t, "true")) {
        return true;
    }
    if (equalsNoCase(t, "false")) {
        return false;
    }
    // Any number other than zero means bold, so "8" and "-1" are true, while "0" and "0,0" are
    // false. Other words give nothing, and the caller keeps its current value.
    const auto value = parseDecimal<double>(t);
    if (!value) {
        return std::nullopt;
    }
    return *value != 0;
}

bool isValidFontName(std::string_view text) {
    // The UTF-8 check must come before the loop, which counts characters by their first bytes and
    // so relies on well-formed text. Trimming serves only to refuse a blank name; blanks around a
    // real one are left in and counted.
    if (blankTrimmed(text).empty() || !isUtf8(text)) {
        return false;
    }
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character: "é", stored as 0xC3 0xA9, counts once.
        if ((u & 0xC0) == 0x80) {
            continue; // continuation byte of a character already counted
        }
        ++characters;
        if (u < 0x20 || u == 0x7F) {
            return false;
        }
        // U+0080 to U+009F, the C1 controls, are 0xC2 0x80 to 0xC2 0x9F.
        if (u == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            return false;
        }
    }
    // The limit is in characters, not bytes, so a name in a non-Latin script may be as long as a
    // Latin one.
    return characters <= kMaxFontNameLength;
}
