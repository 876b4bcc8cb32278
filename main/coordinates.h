// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"

// The horizontal coordinates that layouts set and the settings keep: an image's or shape's Left,
// or one end of a line.
enum class Coordinate { Left, X1, X2 };

float coordinateOf(const tk::Element& element, Coordinate which);
void setCoordinate(tk::Element& element, Coordinate which, float value);
