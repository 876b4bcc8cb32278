// SPDX-License-Identifier: MIT
#include "main/coordinates.h"
#include "main/mdi_form1.h"

#include <array>
#include <string_view>

namespace {

// One step of the two layouts: the element's visibility or coordinate becomes the constant of the
// layout's column, plus the coordinate of `base` when a base is named. Later steps read what
// earlier steps of the same layout wrote, so each layout ends in the same place whatever the strip
// looked like.
enum class Prop { Visible, Left, X1, X2 };

struct LayoutStep {
    std::string_view element;
    Prop prop;
    std::string_view base;
    float present;
    float removed;
};

// clang-format off
constexpr std::array<LayoutStep, 23> LayoutSteps = {{
    // element    property      base      present removed
    {"Image4",    Prop::Visible, "",          1,     0},
    {"Image4",    Prop::Left,    "",        130,  -210},
    {"Image8",    Prop::Left,    "",        420,   130},
    {"Image7",    Prop::Left,    "",        710,   420},
    {"Image6",    Prop::Left,    "",       1000,   710},
    {"Line3",     Prop::X1,      "Image6",  300,   300},
    {"Line3",     Prop::X2,      "Image6",  300,   300},
    {"Shape1",    Prop::Left,    "Image6",  290,   280},
    {"Line8",     Prop::X1,      "Image6", 1840,  1840},
    {"Line8",     Prop::X2,      "Image6", 1840,  1840},
    {"Shape2",    Prop::Left,    "Image6", 1820,  1820},
    {"Image5",    Prop::Left,    "",       1420,  1100},
    {"Image1",    Prop::Left,    "Image5",  360,   360},
    {"Image2",    Prop::Left,    "Image1",  360,   360},
    {"Image3",    Prop::Left,    "Image2",  360,   360},
    {"Shape5(0)", Prop::Left,    "Image4",  -20,    20},
    {"Shape5(1)", Prop::Left,    "Image4",  260,   320},
    {"Shape5(2)", Prop::Left,    "Image4",  540,   600},
    {"Shape5(3)", Prop::Left,    "Image4",  830,   890},
    {"Shape5(4)", Prop::Left,    "Image4", 1260,  1280},
    {"Shape5(5)", Prop::Left,    "Image4", 1630,  1640},
    {"Shape5(6)", Prop::Left,    "Image4", 2000,  2010},
    {"Shape5(7)", Prop::Left,    "Image4", 2350,  2360},
}};
// clang-format on

constexpr float RemovedLeft = -210;

} // namespace

bool MDIForm1::IsFirstIconRemoved() const {
    return Image4.left() == RemovedLeft;
}

void MDIForm1::applyLayout(bool removed) {
    for (const LayoutStep& step : LayoutSteps) {
        tk::Element& target = *Picture1.find(step.element);
        float value = removed ? step.removed : step.present;
        if (step.prop == Prop::Visible) {
            target.setVisible(value != 0);
            continue;
        }
        if (!step.base.empty())
            value += coordinateOf(*Picture1.find(step.base), Coordinate::Left);
        setCoordinate(target,
                      step.prop == Prop::Left ? Coordinate::Left
                      : step.prop == Prop::X1 ? Coordinate::X1
                                              : Coordinate::X2,
                      value);
    }
}

void MDIForm1::ApplyIconPresentLayout() {
    applyLayout(false);
}

void MDIForm1::ApplyIconRemovedLayout() {
    applyLayout(true);
}

void MDIForm1::ToggleFirstIcon() {
    mnuOpenIcon.setChecked(IsFirstIconRemoved());
    if (mnuOpenIcon.checked())
        ApplyIconPresentLayout();
    else
        ApplyIconRemovedLayout();
}
