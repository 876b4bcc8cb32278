// SPDX-License-Identifier: MIT
#pragma once

#include "main/strip.h"

#include <array>
#include <cstddef>
#include <utility>

// The element properties the program's tables name: a layout step sets one, a stored key keeps a
// coordinate. Visible is set by the layouts and never stored.
enum class Property { Visible, Left, X1, X2 };

// One property of one strip element, reached through the type its row is built as: its
// visibility (1 shown, 0 hidden), an image's or shape's Left, or one end of a line. A table that
// names a property its element lacks does not compile.
class ElementProperty {
  public:
    constexpr ElementProperty() = default; // names none

    template <std::size_t Row, Property P> static constexpr ElementProperty of() {
        static_assert(P == Property::Visible ||
                          strip::hasCoordinate(Row, P == Property::X1 || P == Property::X2),
                      "the element has no such coordinate");
        return ElementProperty(&read<Row, P>, &write<Row, P>);
    }

    explicit operator bool() const { return read_ != nullptr; }
    float get(const Strip& strip) const { return read_(strip); }
    void set(const Strip& strip, float value) const { write_(strip, value); }

  private:
    using Read = float (*)(const Strip&);
    using Write = void (*)(const Strip&, float);
    constexpr ElementProperty(Read read, Write write) : read_(read), write_(write) {}

    template <std::size_t Row, Property P> static float read(const Strip& strip) {
        const auto& element = strip.at<Row>();
        if constexpr (P == Property::Visible)
            return element.visible() ? 1.0f : 0.0f;
        else if constexpr (P == Property::Left)
            return element.left();
        else if constexpr (P == Property::X1)
            return element.x1();
        else
            return element.x2();
    }
    template <std::size_t Row, Property P> static void write(const Strip& strip, float value) {
        auto& element = strip.at<Row>();
        if constexpr (P == Property::Visible)
            element.setVisible(value != 0);
        else if constexpr (P == Property::Left)
            element.setLeft(value);
        else if constexpr (P == Property::X1)
            element.setX1(value);
        else
            element.setX2(value);
    }

    Read read_ = nullptr;
    Write write_ = nullptr;
};

// The properties that the rows of a table name, each row's element in its ElementField and the
// property in its PropertyField, resolved while compiling.
template <const auto& Table, auto ElementField, auto PropertyField> consteval auto propertiesOf() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<ElementProperty, sizeof...(I)>{
            ElementProperty::of<strip::RowOf<strip::Spelling(Table[I].*ElementField)>,
                                Table[I].*PropertyField>()...};
    }
    (std::make_index_sequence<std::size(Table)>());
}
