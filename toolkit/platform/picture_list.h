// SPDX-License-Identifier: MIT
#pragma once

namespace tk {

// A picture of the program's picture list, by its 1-based index; 0 is no picture.
struct Picture {
    int index = 0;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// The fixed list of the program's 16 x 16 pictures, compiled into the binary.
class PictureList {
  public:
    static constexpr int Count = 14;
    // Out-of-range indexes give no picture rather than failing: an element then shows nothing.
    Picture item(int index) const {
        return (index >= 1 && index <= Count) ? Picture{index} : Picture{};
    }
    int count() const { return Count; }
};

} // namespace tk
