// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The 27 stored keys, one row each, in the order the handlers read them.

// The form a stored value takes, as text in the file and as a design value in the table below.
enum class TextForm { Position, Colour, FontSize, FontBold, FontName };

// A design value as it can live in a constexpr table; SettingDefault is its runtime twin. The row's
// text form says which field holds it: the helpers below fill the one their form reads.
struct DesignValue {
    float position = 0;
    std::int32_t colour = 0;
    std::int16_t number = 0; // a font size or bold flag
    std::string_view text = {};
};

struct KeyRow {
    int number;
    std::string_view section;
    std::string_view key;
    TextForm form;
    DesignValue design;
};

namespace key {
constexpr KeyRow position(int n, std::string_view section, std::string_view key, float v) {
    return {n, section, key, TextForm::Position, {.position = v}};
}
constexpr KeyRow colour(int n, std::string_view section, std::string_view key, std::int32_t v) {
    return {n, section, key, TextForm::Colour, {.colour = v}};
}
constexpr KeyRow fontSize(int n, std::string_view section, std::string_view key, std::int16_t v) {
    return {n, section, key, TextForm::FontSize, {.number = v}};
}
constexpr KeyRow fontBold(int n, std::string_view section, std::string_view key, std::int16_t v) {
    return {n, section, key, TextForm::FontBold, {.number = v}};
}
constexpr KeyRow fontName(int n, std::string_view section, std::string_view key,
                          std::string_view v) {
    return {n, section, key, TextForm::FontName, {.text = v}};
}
} // namespace key

// clang-format off
inline constexpr auto kKeyTable = std::to_array<KeyRow>({
    key::position(1,  "ImageToolbar", "MainLeft1", 1800),
    key::position(2,  "ImageToolbar", "MainLeft2", 2160),
    key::position(3,  "ImageToolbar", "MainLeft3", 2520),
    key::position(4,  "ImageToolbar", "MainLeft4", 130),
    key::position(5,  "ImageToolbar", "MainLeft5", 1440),
    key::position(6,  "ImageToolbar", "MainLeft6", 1000),
    key::position(7,  "ImageToolbar", "MainLeft7", 710),
    key::position(8,  "ImageToolbar", "MainLeft8", 420),
    key::position(9,  "Shape1",       "MainLeft",  1320),
    key::position(10, "Shape2",       "MainLeft",  2880),
    key::position(11, "Line3X1",      "MainLeft",  1335),
    key::position(12, "Line3X2",      "MainLeft",  1335),
    key::position(13, "Line8X1",      "MainLeft",  2895),
    key::position(14, "Line8X2",      "MainLeft",  2895),
    key::position(15, "Shape5",       "MainLeft0", 105),
    key::position(16, "Shape5",       "MainLeft1", 390),
    key::position(17, "Shape5",       "MainLeft2", 680),
    key::position(18, "Shape5",       "MainLeft3", 960),
    key::position(19, "Shape5",       "MainLeft4", 1410),
    key::position(20, "Shape5",       "MainLeft5", 1770),
    key::position(21, "Shape5",       "MainLeft6", 2130),
    key::position(22, "Shape5",       "MainLeft7", 2490),
    key::colour(23,   "Color",        "1",         16711680),
    key::colour(24,   "Color",        "2",         -2147483643),
    key::fontSize(25, "Config",       "FontSize",  8),
    key::fontBold(26, "Config",       "FontBold ", 8),
    key::fontName(27, "Config",       "FontName",  "Tahoma"),
});
// clang-format on

constexpr bool rowsNumberedInOrder() {
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        if (kKeyTable[i].number != static_cast<int>(i) + 1) {
            return false;
        }
    }
    return true;
}
static_assert(rowsNumberedInOrder());

// The strip's rows are the positions, and they come first.
constexpr std::size_t countStripRows() {
    std::size_t count = 0;
    while (count < kKeyTable.size() && kKeyTable[count].form == TextForm::Position)
        ++count;
    for (std::size_t i = count; i < kKeyTable.size(); ++i)
        if (kKeyTable[i].form == TextForm::Position)
            throw "a position row after the palette's rows";
    return count;
}
inline constexpr std::size_t kStripRowCount = countStripRows();

// Row by its number, 1 to 27.
constexpr const KeyRow& keyRow(int number) {
    return kKeyTable.at(static_cast<std::size_t>(number - 1));
}

// Rows 1 to 22: what MDIForm1 restores at Load and saves at Unload, in that order.
constexpr std::span<const KeyRow, kStripRowCount> stripRows() {
    return std::span(kKeyTable).first<kStripRowCount>();
}

// The row kept under this section and key; a pair the table lacks does not compile.
consteval const KeyRow& keyRowAt(std::string_view section, std::string_view key) {
    for (const KeyRow& row : kKeyTable)
        if (row.section == section && row.key == key)
            return row;
    throw "the key table has no such key";
}

// The palette dialog's rows, by what it keeps in them.
namespace palette {
inline constexpr const KeyRow& PreviewColour = keyRowAt("Color", "1");
inline constexpr const KeyRow& SampleColour = keyRowAt("Color", "2");
inline constexpr const KeyRow& SampleSize = keyRowAt("Config", "FontSize");
inline constexpr const KeyRow& SampleBold = keyRowAt("Config", "FontBold ");
inline constexpr const KeyRow& SampleName = keyRowAt("Config", "FontName");
} // namespace palette

// Rows 23 to 27, in the order Form2 reads them at Load.
constexpr std::span<const KeyRow, kKeyTable.size() - kStripRowCount> paletteRows() {
    return std::span(kKeyTable).subspan<kStripRowCount>();
}

// Form2 writes colours first, then the font name, then its size; "FontBold " is never written.
inline constexpr std::array<int, 4> kPaletteWriteOrder{23, 24, 27, 25};
