// SPDX-License-Identifier: MIT
// The text forms of every stored key: whatever a read accepts is in range, and what the program
// writes for it reads back as the same value.

#include "fuzz_check.h"
#include "settings/text_forms.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Text the parser refuses passes without a check, as refusing is a valid answer; only an accepted
// value has to keep the rules.
void position(std::string_view text) {
    const auto value = parsePosition(text);
    if (!value)
        return;
    fuzzCheck(std::isfinite(*value) && std::fabs(*value) <= kMaxPositionMagnitude,
              "a position read is finite and in range", text);
    const std::string written = positionText(*value);
    fuzzCheck(written.find_first_of("eE") == std::string::npos,
              "a position is written without exponent", written);
    // The comma is looked for as well as the point, so a decimal separator from a locale would
    // also fail here.
    if (*value == std::trunc(*value))
        fuzzCheck(written.find_first_of(".,") == std::string::npos,
                  "a whole position is written as an integer", written);
    const auto back = parsePosition(written);
    fuzzCheck(back && *back == *value, "a written position reads back the same", written);
}

void colour(std::string_view text) {
    if (const auto value = parseColour(text)) {
        const std::string written = colourText(*value);
        // Compares two optionals, so a written colour that the parser refuses fails just as a
        // changed one does.
        fuzzCheck(parseColour(written) == value, "a written colour reads back the same", written);
    }
}

void fontSize(std::string_view text) {
    const auto value = parseFontSize(text);
    if (!value)
        return;
    fuzzCheck(*value >= kMinFontSize && *value <= kMaxFontSize, "a font size read is in range",
              text);
    const std::string written = fontSizeText(*value);
    const auto back = parseFontSize(written);
    // Has to come before the next check, which dereferences the result; a failure here aborts
    // first.
    fuzzCheck(back.has_value(), "a written font size reads back", written);
    // Compares texts, not numbers: writing rounds the size, so the number may change once, but its
    // text must then stay the same.
    fuzzCheck(fontSizeText(*back) == written, "a written font size reads back the same", written);
}

// Values as the program holds them, taken from the input's first bytes.
void heldValues(const std::uint8_t* data, std::size_t size) {
    // Copying the bytes out avoids a misaligned read. The same four serve twice: 00 00 80 3F on a
    // little-endian machine is the position 1.0 and then the colour 1065353216.
    if (size >= 4) {
        float twips;
        std::memcpy(&twips, data, sizeof twips);
        if (std::isfinite(twips) && std::fabs(twips) <= kMaxPositionMagnitude) {
            const std::string written = positionText(twips);
            const auto back = parsePosition(written);
            fuzzCheck(back && *back == twips, "a held position survives its text", written);
        }
        std::int32_t value;
        std::memcpy(&value, data, sizeof value);
        fuzzCheck(parseColour(colourText(value)) == value, "a held colour survives its text");
    }
    if (size >= 2) {
        std::int16_t number;
        std::memcpy(&number, data, sizeof number);
        // Zero must read as not bold, and any other number, 1 or -1 alike, as bold.
        fuzzCheck(parseFontBold(fontNumberText(number)) == (number != 0),
                  "a bold number reads as non-zero");
    }
    if (size >= 8) {
        double points;
        std::memcpy(&points, data, sizeof points);
        if (std::isfinite(points) && points >= kMinFontSize && points <= kMaxFontSize) {
            const std::string written = fontSizeText(points);
            const auto back = parseFontSize(written);
            // Rounding to four decimals moves a value by at most half a unit of the last one,
            // 0.00005; the 1e-9 allows for binary floating-point error in a case that lies right
            // on that half.
            fuzzCheck(back && std::fabs(*back - points) <= 0.00005 + 1e-9,
                      "a held font size survives its text to four decimals", written);
        }
    }
}

} // namespace

// Each input goes through every form, so one kept input can exercise several parsers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    position(text);
    colour(text);
    fontSize(text);
    (void)parseFontBold(text);
    const bool validName = isValidFontName(text);
    // The size counts bytes, and a UTF-8 character takes up to four, hence the factor. A refused
    // name is not checked further.
    fuzzCheck(!validName || (!text.empty() && text.size() <= 4 * kMaxFontNameLength),
              "a valid font name is not empty and not too long");
    heldValues(data, size);
    return 0;
}
