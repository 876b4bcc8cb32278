// SPDX-License-Identifier: MIT
#include "main/coordinates.h"

#include <stdexcept>
#include <string>

namespace {

// The tables that name coordinates are checked against their elements' kinds while compiling;
// any other caller asking for a coordinate an element lacks gets an exception, not a wrong value.
[[noreturn]] void noSuchCoordinate(const tk::Element& element) {
    throw std::invalid_argument(element.name() + " has no such horizontal coordinate");
}

} // namespace

float coordinateOf(const tk::Element& element, Property which) {
    switch (which) {
    case Property::Left:
        return dynamic_cast<const tk::Box&>(element).left();
    case Property::X1:
        return dynamic_cast<const tk::Line&>(element).x1();
    case Property::X2:
        return dynamic_cast<const tk::Line&>(element).x2();
    default:
        noSuchCoordinate(element);
    }
}

void setCoordinate(tk::Element& element, Property which, float value) {
    switch (which) {
    case Property::Left:
        dynamic_cast<tk::Box&>(element).setLeft(value);
        break;
    case Property::X1:
        dynamic_cast<tk::Line&>(element).setX1(value);
        break;
    case Property::X2:
        dynamic_cast<tk::Line&>(element).setX2(value);
        break;
    default:
        noSuchCoordinate(element);
    }
}
