// SPDX-License-Identifier: MIT
#pragma once

// The strip's coordinates by element and property, as a test's own tables name them: the program
// reaches them through its compiled tables, a test through the element it looked up.

#include "main/coordinates.h"
#include "toolkit/pane/pane.h"

#include <stdexcept>
#include <string>

inline float coordinateOf(const tk::Element& element, Property which) {
    if (which == Property::Left)
        return dynamic_cast<const tk::Box&>(element).left();
    if (which == Property::X1)
        return dynamic_cast<const tk::Line&>(element).x1();
    if (which == Property::X2)
        return dynamic_cast<const tk::Line&>(element).x2();
    throw std::invalid_argument(element.name() + " has no such horizontal coordinate");
}

inline void setCoordinate(tk::Element& element, Property which, float value) {
    if (which == Property::Left)
        dynamic_cast<tk::Box&>(element).setLeft(value);
    else if (which == Property::X1)
        dynamic_cast<tk::Line&>(element).setX1(value);
    else if (which == Property::X2)
        dynamic_cast<tk::Line&>(element).setX2(value);
    else
        throw std::invalid_argument(element.name() + " has no such horizontal coordinate");
}
