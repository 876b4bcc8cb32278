// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"

// The element properties the program's tables name: a layout step sets one, a stored key keeps a
// coordinate. Visible is set by the layouts and never stored.
enum class Property { Visible, Left, X1, X2 };

// The horizontal coordinates that layouts set and the settings keep: an image's or shape's Left
// (Property::Left), or one end of a line (Property::X1, Property::X2).
float coordinateOf(const tk::Element& element, Property which);
void setCoordinate(tk::Element& element, Property which, float value);
