// SPDX-License-Identifier: MIT
#pragma once

#include "main/coordinates.h"
#include "settings/key_table.h"

#include <array>
#include <cstddef>
#include <string_view>

// The element coordinate that each of the key table's position rows keeps, row for row.
struct StoredPosition {
    int key; // the key table's row
    std::string_view element;
    Property property;
};

// clang-format off
inline constexpr auto StoredPositions = std::to_array<StoredPosition>({
    {1,  "Image1",    Property::Left},
    {2,  "Image2",    Property::Left},
    {3,  "Image3",    Property::Left},
    {4,  "Image4",    Property::Left},
    {5,  "Image5",    Property::Left},
    {6,  "Image6",    Property::Left},
    {7,  "Image7",    Property::Left},
    {8,  "Image8",    Property::Left},
    {9,  "Shape1",    Property::Left},
    {10, "Shape2",    Property::Left},
    {11, "Line3",     Property::X1},
    {12, "Line3",     Property::X2},
    {13, "Line8",     Property::X1},
    {14, "Line8",     Property::X2},
    {15, "Shape5(0)", Property::Left},
    {16, "Shape5(1)", Property::Left},
    {17, "Shape5(2)", Property::Left},
    {18, "Shape5(3)", Property::Left},
    {19, "Shape5(4)", Property::Left},
    {20, "Shape5(5)", Property::Left},
    {21, "Shape5(6)", Property::Left},
    {22, "Shape5(7)", Property::Left},
});
// clang-format on

constexpr bool everyPositionRowOnce() {
    if (StoredPositions.size() != kStripRowCount)
        return false;
    for (std::size_t i = 0; i < StoredPositions.size(); ++i)
        if (StoredPositions[i].key != stripRows()[i].number)
            return false;
    return true;
}
static_assert(everyPositionRowOnce());
