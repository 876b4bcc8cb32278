// SPDX-License-Identifier: MIT
#pragma once

#include "main/strip_table.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

namespace strip {

// The toolkit type that an element of each kind is built as.
template <K> struct ElementType;
template <> struct ElementType<K::Image> { using type = tk::Image; };
template <> struct ElementType<K::Line> { using type = tk::Line; };
template <> struct ElementType<K::Outline> { using type = tk::Shape; };
template <> struct ElementType<K::Frame> { using type = tk::Shape; };
template <> struct ElementType<K::Label> { using type = tk::Label; };

} // namespace strip

// The strip's elements as built on the pane from the table, one for each row, in stacking order,
// each kept as the type building it handed back.
class Strip {
  public:
    explicit Strip(tk::PicturePane& pane);

    // The element of a table row; a row outside the table throws std::out_of_range.
    tk::Element& operator[](std::size_t row) const { return *elements_.at(row); }

    // The element of a row as the type its kind is built as; a row of another kind throws
    // std::bad_variant_access.
    template <typename T> T& as(std::size_t row) const { return *std::get<T*>(typed_.at(row)); }
    template <std::size_t Row> auto& at() const {
        return as<typename strip::ElementType<StripElements[Row].kind>::type>(Row);
    }

    // The element of this name as the type its kind is built as; a name the table lacks does not
    // compile.
    template <strip::Spelling Name> auto& get() const { return at<strip::RowOf<Name>>(); }

  private:
    using Typed = std::variant<tk::Image*, tk::Line*, tk::Shape*, tk::Label*>;
    std::array<tk::Element*, StripElements.size()> elements_{};
    std::array<Typed, StripElements.size()> typed_{};
};
