// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"
#include "toolkit/platform/picture_list.h"
#include "toolkit/platform/types.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace strip {
// What an element of the strip is built as.
enum class Kind { Image, Line, Outline, Frame, Label };
} // namespace strip

// The strip's elements with their design values, front first: an element earlier in the table is
// drawn over the later ones. Geometry is Left, Top, Width, Height, or X1, Y1, X2, Y2 for a line.
struct StripElement {
    std::string_view name;
    strip::Kind kind;
    float a, b, c, d;
    tk::Colour colour; // line colour, outline border or frame fill
    int lineWidth;
    int picture;
    bool visible;
};

namespace strip {
using K = Kind;
inline constexpr tk::Colour White = 0x00FFFFFF;
inline constexpr tk::Colour Grey = 0x00808080;
inline constexpr tk::Colour LightGrey = 0x00E0E0E0;
inline constexpr tk::Colour LightBlue = 0x00FFC0C0;
inline constexpr tk::Colour GreyishBlue = 0x00DAC5B4;
inline constexpr tk::Colour LightOrange = 0x00C0E0FF;

inline constexpr float Height = 440;
inline constexpr std::string_view HintCaption =
    "Кликните правой кнопкой мыши или дабл кликом (Right Click)";
} // namespace strip

// clang-format off
inline constexpr auto StripElements = std::to_array<StripElement>({
    // name        kind            geometry                    colour              width pic visible
    {"Line8",     strip::K::Line,    2895, 120, 2895, 360, strip::White,       1, 0,  true},
    {"Line7",     strip::K::Line,      40, 390,   60, 390, strip::Grey,        1, 0,  true},
    {"Line6",     strip::K::Line,      10,  80,   10, 390, strip::LightGrey,   1, 0,  true},
    {"Line5",     strip::K::Line,      40,  90,   40, 390, strip::Grey,        1, 0,  true},
    {"Line4",     strip::K::Line,      40,  90,   40, 380, strip::White,       2, 0,  true},
    {"Label1",    strip::K::Label,   3360, 120, 4815, 255, 0,                  0, 0,  true},
    {"Line3",     strip::K::Line,    1335, 120, 1335, 360, strip::White,       1, 0,  true},
    {"Shape1",    strip::K::Outline, 1320, 120,   30, 220, strip::Grey,        1, 0,  true},
    {"Line2",     strip::K::Line,       0,  15, 8640,  15, strip::White,       1, 0,  true},
    {"Line1",     strip::K::Line,       0,  10, 8640,  10, strip::Grey,        2, 0,  true},
    {"Image2",    strip::K::Image,   2160, 120,  240, 240, 0,                  0, 11, true},
    {"Image3",    strip::K::Image,   2520, 120,  240, 240, 0,                  0, 13, true},
    {"Image5",    strip::K::Image,   1440, 120,  240, 240, 0,                  0, 4,  true},
    {"Image8",    strip::K::Image,    420, 120,  240, 240, 0,                  0, 8,  true},
    {"Image7",    strip::K::Image,    710, 120,  240, 240, 0,                  0, 9,  true},
    {"Image1",    strip::K::Image,   1800, 120,  240, 240, 0,                  0, 3,  true},
    {"Image4",    strip::K::Image,    130, 120,  240, 240, 0,                  0, 5,  true},
    {"Image6",    strip::K::Image,   1000, 120,  240, 240, 0,                  0, 2,  true},
    {"Shape5(0)", strip::K::Frame,    105,  90,  300, 300, strip::LightBlue,   1, 0,  false},
    {"Shape5(1)", strip::K::Frame,    390,  90,  300, 300, strip::LightBlue,   1, 0,  false},
    {"Shape5(2)", strip::K::Frame,    680,  90,  300, 300, strip::LightBlue,   1, 0,  false},
    {"Shape5(3)", strip::K::Frame,    960,  90,  300, 300, strip::GreyishBlue, 1, 0,  false},
    {"Shape2",    strip::K::Outline, 2880, 120,   30, 225, strip::Grey,        1, 0,  true},
    {"Shape5(4)", strip::K::Frame,   1410,  90,  300, 300, strip::GreyishBlue, 1, 0,  false},
    {"Shape5(5)", strip::K::Frame,   1770,  90,  300, 300, strip::GreyishBlue, 1, 0,  false},
    {"Shape5(6)", strip::K::Frame,   2130,  90,  300, 300, strip::LightOrange, 1, 0,  false},
    {"Shape5(7)", strip::K::Frame,   2490,  90,  300, 300, strip::LightOrange, 1, 0,  false},
});
// clang-format on

namespace strip {

// The table's row of the element with this name. Tables resolve their names with it while
// compiling, so a name the strip lacks stops the build at the line that spells it.
constexpr std::size_t row(std::string_view name) {
    for (std::size_t i = 0; i < StripElements.size(); ++i)
        if (StripElements[i].name == name)
            return i;
    throw "the strip has no element of this name";
}

// Every icon starts with a picture of the list; the list would give a missing one no picture.
constexpr bool iconsShowPictures() {
    for (const StripElement& e : StripElements)
        if ((e.kind == K::Image) != (e.picture >= 1 && e.picture <= tk::PictureList::Count))
            return false;
    return true;
}
static_assert(iconsShowPictures());

// The highlight frames are the array Shape5(0), Shape5(1), ...: the frame's index, or -1 for an
// element outside the array.
constexpr int frameIndex(std::string_view name) {
    constexpr std::string_view Array = "Shape5(";
    if (!name.starts_with(Array) || !name.ends_with(')') || name.size() == Array.size() + 1)
        return -1;
    int index = 0;
    for (char c : name.substr(Array.size(), name.size() - Array.size() - 1)) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

constexpr int countFrames() {
    int count = 0;
    for (const StripElement& e : StripElements)
        count += e.kind == K::Frame ? 1 : 0;
    return count;
}
inline constexpr int FrameCount = countFrames();

// The row of Shape5(index).
constexpr std::size_t frameRow(int index) {
    for (std::size_t i = 0; i < StripElements.size(); ++i)
        if (StripElements[i].kind == K::Frame && frameIndex(StripElements[i].name) == index)
            return i;
    throw "the strip has no frame of this index";
}

// Every frame is one of Shape5(0)..Shape5(FrameCount - 1), each once, and nothing else is.
constexpr bool framesFormTheArray() {
    for (const StripElement& e : StripElements)
        if ((e.kind == K::Frame) != (frameIndex(e.name) >= 0))
            return false;
    for (int k = 0; k < FrameCount; ++k)
        frameRow(k);
    return true;
}
static_assert(framesFormTheArray());

// The first icon group stands left of the first separator, Shape1; since the frames' indexes
// follow the icons from left to right, its frames are Shape5(0) up to this count.
constexpr int countFirstGroupFrames() {
    const float separator = StripElements[row("Shape1")].a;
    int count = 0;
    while (count < FrameCount && StripElements[frameRow(count)].a < separator)
        ++count;
    for (int k = count; k < FrameCount; ++k)
        if (StripElements[frameRow(k)].a < separator)
            throw "a frame left of the separator comes after one right of it";
    return count;
}
inline constexpr int FirstGroupFrames = countFirstGroupFrames();

// A name held as a template argument, so that a lookup that fails shows it in the build's message.
struct Spelling {
    char text[32]{};
    std::size_t size = 0;
    consteval Spelling(std::string_view name) : size(name.size()) {
        if (size >= std::size(text))
            throw "a name longer than a spelling holds";
        std::copy(name.begin(), name.end(), text);
    }
    template <std::size_t N>
    consteval Spelling(const char (&name)[N]) : Spelling(std::string_view(name, N - 1)) {}
    constexpr std::string_view view() const { return {text, size}; }
};
template <Spelling Name> inline constexpr std::size_t RowOf = row(Name.view());

// The rows of the elements that the first Count rows of a table name in their Field, resolved
// while compiling: a name the strip lacks stops the build, naming it.
template <const auto& Table, auto Field, std::size_t Count = std::size(Table)>
consteval std::array<std::size_t, Count> rowsOf() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<std::size_t, Count>{RowOf<Spelling(Table[I].*Field)>...};
    }
    (std::make_index_sequence<Count>());
}

// What a coordinate of a layout or a stored key may be: an image's or shape's Left, or one end of
// a line. Labels never move.
constexpr bool hasCoordinate(std::size_t element, bool lineEnd) {
    const K kind = StripElements[element].kind;
    return lineEnd ? kind == K::Line : kind == K::Image || kind == K::Outline || kind == K::Frame;
}

} // namespace strip
