// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text forms of stored values, both ways. Texts are written with "." whatever the locale;
// "." and "," are both read so that a file stays usable when the user's locale changes.

inline constexpr float kMaxPositionMagnitude = 1e6f; // twips
inline constexpr double kMinFontSize = 1;            // points
inline constexpr double kMaxFontSize = 1638;
inline constexpr std::size_t kMaxFontNameLength = 256; // characters

// A whole value as a signed integer ("-210"); any other as the shortest decimal text that reads
// back as the same float, never with an exponent.
std::string positionText(float twips);
// Decimal text with "." or ",", an optional exponent ("-2.1e2") and optional surrounding blanks,
// at most 1e6 twips either way.
std::optional<float> parsePosition(std::string_view text);

std::string colourText(std::int32_t colour);
// A decimal integer from -2147483648 to 4294967295. The unsigned form is taken as the same 32 bits
// ("2147483653" is the system colour 5, -2147483643), since that is how a hand-edited file is
// likely to spell a system colour.
std::optional<std::int32_t> parseColour(std::string_view text);

// Fixed point with at most four decimals, no trailing zeros: "8", "8.25".
std::string fontSizeText(double points);
// 1 to 1638 points.
std::optional<double> parseFontSize(std::string_view text);

// The integer text of a font number default ("8").
std::string fontNumberText(std::int16_t value);
// A number (non-zero is bold) or "True"/"False" in any case.
std::optional<bool> parseFontBold(std::string_view text);

// Not blank, at most 256 characters, no control characters.
bool isValidFontName(std::string_view text);
