// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The 27 stored keys, one row each, in the order the handlers read them.

enum class TextForm { Position, Colour, FontSize, FontBold, FontName };

// The element properties the program's tables name: a stored key keeps one of them, a layout step
// sets one. Visible is set by the layouts and never stored.
enum class Property { Visible, Left, X1, X2, BackColor, FontSize, FontBold, FontName };

// A design value as it can live in a constexpr table; SettingDefault is its runtime twin. Its kind
// says which field holds it, and is checked below against the row's text form.
struct DesignValue {
    enum class Kind { Position, Colour, Number, Text };

    constexpr DesignValue(float v) : kind(Kind::Position), position(v) {}
    constexpr DesignValue(std::int32_t v) : kind(Kind::Colour), colour(v) {}
    constexpr DesignValue(std::int16_t v) : kind(Kind::Number), number(v) {}
    constexpr DesignValue(const char* v) : kind(Kind::Text), text(v) {}

    Kind kind;
    float position = 0;
    std::int32_t colour = 0;
    std::int16_t number = 0;
    std::string_view text;
};

struct KeyRow {
    int number;
    std::string_view section;
    std::string_view key;
    TextForm form;
    std::string_view element;
    Property property;
    DesignValue design;
};

inline constexpr auto kKeyTable = std::to_array<KeyRow>({
    {1, "ImageToolbar", "MainLeft1", TextForm::Position, "Image1", Property::Left, 1800.0f},
    {2, "ImageToolbar", "MainLeft2", TextForm::Position, "Image2", Property::Left, 2160.0f},
    {3, "ImageToolbar", "MainLeft3", TextForm::Position, "Image3", Property::Left, 2520.0f},
    {4, "ImageToolbar", "MainLeft4", TextForm::Position, "Image4", Property::Left, 130.0f},
    {5, "ImageToolbar", "MainLeft5", TextForm::Position, "Image5", Property::Left, 1440.0f},
    {6, "ImageToolbar", "MainLeft6", TextForm::Position, "Image6", Property::Left, 1000.0f},
    {7, "ImageToolbar", "MainLeft7", TextForm::Position, "Image7", Property::Left, 710.0f},
    {8, "ImageToolbar", "MainLeft8", TextForm::Position, "Image8", Property::Left, 420.0f},
    {9, "Shape1", "MainLeft", TextForm::Position, "Shape1", Property::Left, 1320.0f},
    {10, "Shape2", "MainLeft", TextForm::Position, "Shape2", Property::Left, 2880.0f},
    {11, "Line3X1", "MainLeft", TextForm::Position, "Line3", Property::X1, 1335.0f},
    {12, "Line3X2", "MainLeft", TextForm::Position, "Line3", Property::X2, 1335.0f},
    {13, "Line8X1", "MainLeft", TextForm::Position, "Line8", Property::X1, 2895.0f},
    {14, "Line8X2", "MainLeft", TextForm::Position, "Line8", Property::X2, 2895.0f},
    {15, "Shape5", "MainLeft0", TextForm::Position, "Shape5(0)", Property::Left, 105.0f},
    {16, "Shape5", "MainLeft1", TextForm::Position, "Shape5(1)", Property::Left, 390.0f},
    {17, "Shape5", "MainLeft2", TextForm::Position, "Shape5(2)", Property::Left, 680.0f},
    {18, "Shape5", "MainLeft3", TextForm::Position, "Shape5(3)", Property::Left, 960.0f},
    {19, "Shape5", "MainLeft4", TextForm::Position, "Shape5(4)", Property::Left, 1410.0f},
    {20, "Shape5", "MainLeft5", TextForm::Position, "Shape5(5)", Property::Left, 1770.0f},
    {21, "Shape5", "MainLeft6", TextForm::Position, "Shape5(6)", Property::Left, 2130.0f},
    {22, "Shape5", "MainLeft7", TextForm::Position, "Shape5(7)", Property::Left, 2490.0f},
    {23, "Color", "1", TextForm::Colour, "Picture1", Property::BackColor, std::int32_t{16711680}},
    {24, "Color", "2", TextForm::Colour, "Text1", Property::BackColor, std::int32_t{-2147483643}},
    {25, "Config", "FontSize", TextForm::FontSize, "Text1", Property::FontSize, std::int16_t{8}},
    {26, "Config", "FontBold ", TextForm::FontBold, "Text1", Property::FontBold, std::int16_t{8}},
    {27, "Config", "FontName", TextForm::FontName, "Text1", Property::FontName, "Tahoma"},
});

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

// A position is an element's Left or one end of a line; nothing stores Visible.
constexpr bool propertiesFitForms() {
    for (const KeyRow& row : kKeyTable) {
        const bool coordinate = row.property == Property::Left || row.property == Property::X1 ||
                                row.property == Property::X2;
        if (coordinate != (row.form == TextForm::Position) || row.property == Property::Visible)
            return false;
    }
    return true;
}
static_assert(propertiesFitForms());

// Each row's design value is of the type its text form reads and writes.
constexpr bool designValuesFitForms() {
    for (const KeyRow& row : kKeyTable) {
        DesignValue::Kind wanted = DesignValue::Kind::Text;
        switch (row.form) {
        case TextForm::Position:
            wanted = DesignValue::Kind::Position;
            break;
        case TextForm::Colour:
            wanted = DesignValue::Kind::Colour;
            break;
        case TextForm::FontSize:
        case TextForm::FontBold:
            wanted = DesignValue::Kind::Number;
            break;
        case TextForm::FontName:
            wanted = DesignValue::Kind::Text;
            break;
        }
        if (row.design.kind != wanted)
            return false;
    }
    return true;
}
static_assert(designValuesFitForms());

// Row by its number, 1 to 27.
constexpr const KeyRow& keyRow(int number) {
    return kKeyTable.at(static_cast<std::size_t>(number - 1));
}

// Rows 1 to 22: what MDIForm1 restores at Load and saves at Unload, in that order.
constexpr std::span<const KeyRow, kStripRowCount> stripRows() {
    return std::span(kKeyTable).first<kStripRowCount>();
}

// Rows 23 to 27, in the order Form2 reads them at Load.
constexpr std::span<const KeyRow, kKeyTable.size() - kStripRowCount> paletteRows() {
    return std::span(kKeyTable).subspan<kStripRowCount>();
}

// Form2 writes colours first, then the font name, then its size; "FontBold " is never written.
inline constexpr std::array<int, 4> kPaletteWriteOrder{23, 24, 27, 25};
