// SPDX-License-Identifier: MIT
#pragma once

#include "settings/key_table.h"
#include "toolkit/pane/pane.h"

// The horizontal coordinates that layouts set and the settings keep: an image's or shape's Left
// (Property::Left), or one end of a line (Property::X1, Property::X2).
float coordinateOf(const tk::Element& element, Property which);
void setCoordinate(tk::Element& element, Property which, float value);
