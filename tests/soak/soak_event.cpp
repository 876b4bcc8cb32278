// SPDX-License-Identifier: MIT
#include "soak_event.h"

#include <array>
#include <sstream>
#include <string_view>
#include <utility>

namespace soak {

namespace {

// Draws random events by weight and turns each into one line of text and back. randomEvent settles
// the kind first, then the surface, the part and the numbers, because later draws depend on
// earlier ones. The three name tables are indexed by enum value: describe casts an enum to an
// index and parseEvent casts the found index back, so their order has to match the enums in the
// header. No name holds a space, since parseEvent splits the line at white space.
constexpr std::array<std::string_view, 10> KindNames = {
    "move", "press", "release",   "click",   "double-click",
    "key",  "menu",  "close-box", "restart", "resize"};
constexpr std::array<std::string_view, 3> SurfaceNames = {"main", "form1", "form2"};
constexpr std::array<std::string_view, 13> PartNames = {
    "anywhere", "strip",  "icon",   "label",  "documents", "toolbar", "check",
    "ok",       "swatch", "sample", "colour", "arrow",     "preview"};

template <std::size_t N>
std::optional<int> indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return int(i);
    return std::nullopt;
}

// Picks by weight; the weights need not add up to anything in particular.
template <typename T, std::size_t N>
T weighted(std::mt19937_64& random, const std::array<std::pair<T, int>, N>& table) {
    // The weights must total at least 1, or the range drawn from below would be upside down.
    int total = 0;
    for (const auto& [value, weight] : table)
        total += weight;
    // With form1Part's weights 55, 10 and 35 the total is 100; a pick of 60 is past Check's 55,
    // becomes 5, and falls within Ok's 10.
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const auto& [value, weight] : table) {
        if (pick < weight)
            return value;
        pick -= weight;
    }
    // Weights of zero or more return from the loop, as the pick is below their total; this gives
    // the function a value on its last path.
    return table.back().first;
}

int uniform(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

Part mainPart(std::mt19937_64& random) {
    return weighted<Part, 6>(random, {{{Part::Icon, 40},
                                       {Part::Strip, 25},
                                       {Part::Label, 10},
                                       {Part::Documents, 17},
                                       {Part::Toolbar, 4},
                                       {Part::Anywhere, 4}}});
}

Part form1Part(std::mt19937_64& random) {
    return weighted<Part, 3>(random, {{{Part::Check, 55}, {Part::Ok, 10}, {Part::Anywhere, 35}}});
}

Part form2Part(std::mt19937_64& random) {
    return weighted<Part, 7>(random, {{{Part::Swatch, 45},
                                       {Part::Sample, 12},
                                       {Part::Colour, 12},
                                       {Part::Ok, 5},
                                       {Part::Arrow, 8},
                                       {Part::Preview, 6},
                                       {Part::Anywhere, 12}}});
}

} // namespace

Event randomEvent(std::mt19937_64& random) {
    Event e;
    // The weights total 9610, so a Move comes up a little under half the time and a Restart about
    // once in 480 events.
    e.kind = weighted<Kind, 10>(random, {{{Kind::Move, 4600},
                                          {Kind::Press, 700},
                                          {Kind::Release, 700},
                                          {Kind::Click, 1600},
                                          {Kind::DoubleClick, 500},
                                          {Kind::Key, 1000},
                                          {Kind::Menu, 300},
                                          {Kind::CloseBox, 150},
                                          {Kind::Restart, 20},
                                          {Kind::Resize, 40}}});
    // Relies on Move to DoubleClick standing first in Kind; a new kind placed among them would
    // count as a pointer event.
    const bool pointer = e.kind <= Kind::DoubleClick;
    // The main window's close box ends the run, so it is rarer than the dialogs' close boxes.
    const int mainWeight = pointer ? 64 : e.kind == Kind::CloseBox ? 10 : 50;
    // The dialogs weigh 36 together, so the main window gets 64 of 100 pointer events but 10 of 46
    // close boxes.
    e.surface = weighted<Surface, 3>(
        random, {{{Surface::Main, mainWeight}, {Surface::Form1, 18}, {Surface::Form2, 18}}});
    if (e.kind == Kind::Move && e.surface != Surface::Main && uniform(random, 0, 1) == 0)
        e.surface = Surface::Main; // the pointer spends most of its time over the main window
    e.part = e.surface == Surface::Main    ? mainPart(random)
             : e.surface == Surface::Form1 ? form1Part(random)
                                           : form2Part(random);
    // The palette has 64 swatches to choose from; icons and check boxes are numbered 0 to 7, and
    // the other parts ignore the index.
    e.index = e.part == Part::Swatch ? uniform(random, 0, 63) : uniform(random, 0, 7);
    if (e.part == Part::Check && uniform(random, 0, 1) == 0)
        e.index = 0; // the one box that can be used

    // Now and then just past the part's edge, where rounding and neighbours meet.
    const bool edge = uniform(random, 0, 19) == 0;
    e.fx = edge ? uniform(random, -60, 1060) : uniform(random, 0, 999);
    e.fy = edge ? uniform(random, -60, 1060) : uniform(random, 0, 999);
    e.button = weighted<int, 3>(random, {{{1, 70}, {2, 22}, {4, 8}}});
    // One event in ten carries modifiers, and 1 to 7 covers each non-empty mix of the three bits.
    e.modifiers = uniform(random, 0, 9) == 0 ? uniform(random, 1, 7) : 0;
    // Mostly quick, so that presses pair up into double-clicks; sometimes a pause that breaks them.
    e.gap = uniform(random, 0, 9) == 0 ? uniform(random, 400, 900) : uniform(random, 1, 60);
    // The full 32 bits are kept because the session takes different bits of them for different
    // answers.
    e.choice = std::uniform_int_distribution<std::uint32_t>()(random);
    return e;
}

std::string describe(const Event& e) {
    std::ostringstream out;
    // The order of the ten fields is the file format: parseEvent reads them back in the same
    // order.
    out << KindNames[std::size_t(e.kind)] << ' ' << SurfaceNames[std::size_t(e.surface)] << ' '
        << PartNames[std::size_t(e.part)] << ' ' << e.index << ' ' << e.fx << ' ' << e.fy << ' '
        << e.button << ' ' << e.modifiers << ' ' << e.gap << ' ' << e.choice;
    return out.str();
}

std::optional<Event> parseEvent(const std::string& line) {
    std::istringstream in(line);
    std::string kind, surface, part;
    Event e;
    if (!(in >> kind >> surface >> part >> e.index >> e.fx >> e.fy >> e.button >> e.modifiers >>
          e.gap >> e.choice))
        return std::nullopt;
    const auto k = indexOf(KindNames, kind);
    const auto s = indexOf(SurfaceNames, surface);
    const auto p = indexOf(PartNames, part);
    // An unknown name or a number outside these limits rejects the whole line. Index 63 is the
    // last swatch; the gap may be far longer than the 900 that randomEvent draws.
    if (!k || !s || !p || e.index < 0 || e.index > 63 || e.gap < 0 || e.gap > 100000)
        return std::nullopt;
    e.kind = Kind(*k);
    e.surface = Surface(*s);
    e.part = Part(*p);
    return e;
}

} // namespace soak
