// SPDX-License-Identifier: MIT
#include "main/coordinates.h"

float coordinateOf(const tk::Element& element, Property which) {
    using K = tk::Element::Kind;
    switch (element.kind()) {
    case K::Image:
        return static_cast<const tk::Image&>(element).left();
    case K::Outline:
    case K::Frame:
        return static_cast<const tk::Shape&>(element).left();
    case K::Line: {
        const auto& line = static_cast<const tk::Line&>(element);
        return which == Property::X2 ? line.x2() : line.x1();
    }
    case K::Label:
        return static_cast<const tk::Label&>(element).left();
    }
    return 0;
}

void setCoordinate(tk::Element& element, Property which, float value) {
    using K = tk::Element::Kind;
    switch (element.kind()) {
    case K::Image:
        static_cast<tk::Image&>(element).setLeft(value);
        break;
    case K::Outline:
    case K::Frame:
        static_cast<tk::Shape&>(element).setLeft(value);
        break;
    case K::Line: {
        auto& line = static_cast<tk::Line&>(element);
        if (which == Property::X2)
            line.setX2(value);
        else
            line.setX1(value);
        break;
    }
    case K::Label: // never moves
        break;
    }
}
