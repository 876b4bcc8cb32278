// SPDX-License-Identifier: MIT
#include "main/coordinates.h"
#include "main/mdi_form1.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace {

// One step of the two layouts: the element's visibility or coordinate becomes the constant of the
// layout's column, plus the coordinate of `base` when a base is named. Later steps read what
// earlier steps of the same layout wrote, so each layout ends in the same place whatever the strip
// looked like.
struct LayoutStep {
    std::string_view element;
    Property property;
    std::string_view base;
    float present;
    float removed;
};

// clang-format off
constexpr auto LayoutSteps = std::to_array<LayoutStep>({
    // element    property           base      present removed
    {"Image4",    Property::Visible, "",          1,     0},
    {"Image4",    Property::Left,    "",        130,  -210},
    {"Image8",    Property::Left,    "",        420,   130},
    {"Image7",    Property::Left,    "",        710,   420},
    {"Image6",    Property::Left,    "",       1000,   710},
    {"Line3",     Property::X1,      "Image6",  300,   300},
    {"Line3",     Property::X2,      "Image6",  300,   300},
    {"Shape1",    Property::Left,    "Image6",  290,   280},
    {"Line8",     Property::X1,      "Image6", 1840,  1840},
    {"Line8",     Property::X2,      "Image6", 1840,  1840},
    {"Shape2",    Property::Left,    "Image6", 1820,  1820},
    {"Image5",    Property::Left,    "",       1420,  1100},
    {"Image1",    Property::Left,    "Image5",  360,   360},
    {"Image2",    Property::Left,    "Image1",  360,   360},
    {"Image3",    Property::Left,    "Image2",  360,   360},
    {"Shape5(0)", Property::Left,    "Image4",  -20,    20},
    {"Shape5(1)", Property::Left,    "Image4",  260,   320},
    {"Shape5(2)", Property::Left,    "Image4",  540,   600},
    {"Shape5(3)", Property::Left,    "Image4",  830,   890},
    {"Shape5(4)", Property::Left,    "Image4", 1260,  1280},
    {"Shape5(5)", Property::Left,    "Image4", 1630,  1640},
    {"Shape5(6)", Property::Left,    "Image4", 2000,  2010},
    {"Shape5(7)", Property::Left,    "Image4", 2350,  2360},
});
// clang-format on

constexpr auto Targets = propertiesOf<LayoutSteps, &LayoutStep::element, &LayoutStep::property>();

// The Left of each step's base, or none for a step without one.
template <std::size_t I> consteval ElementProperty baseOf() {
    if constexpr (LayoutSteps[I].base.empty())
        return {};
    else
        return ElementProperty::of<strip::RowOf<strip::Spelling(LayoutSteps[I].base)>,
                                   Property::Left>();
}
constexpr auto Bases = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ElementProperty, sizeof...(I)>{baseOf<I>()...};
}
(std::make_index_sequence<LayoutSteps.size()>());

// Where the removed layout puts Image4: the one Left at which the strip counts as having its first
// icon taken off.
constexpr float removedLeft() {
    for (const LayoutStep& step : LayoutSteps)
        if (step.element == "Image4" && step.property == Property::Left && step.base.empty())
            return step.removed;
    throw "the removed layout sets no Left of its own for Image4";
}
constexpr float RemovedLeft = removedLeft();

} // namespace

// Exactly that value and nothing near it: a hand-edited -209.5 counts as present, and the next
// toggle then takes the icon off.
bool MDIForm1::IsFirstIconRemoved() const {
    return Image4.left() == RemovedLeft;
}

void MDIForm1::applyLayout(bool removed) {
    for (std::size_t i = 0; i < LayoutSteps.size(); ++i) {
        const LayoutStep& step = LayoutSteps[i];
        float value = removed ? step.removed : step.present;
        if (Bases[i])
            value += Bases[i].get(strip_);
        Targets[i].set(strip_, value);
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
