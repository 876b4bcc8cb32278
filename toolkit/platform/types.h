// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tk {

// Positions are twips held exactly as set; pixels are derived only when painting.
using Twips = float;
inline constexpr int TwipsPerPixel = 15;

// 0x00BBGGRR; with the top bit set the low bits name a system colour by index.
using Colour = std::uint32_t;
inline constexpr Colour SystemColourFlag = 0x80000000u;
constexpr Colour systemColour(int index) {
    return SystemColourFlag | static_cast<Colour>(index);
}
constexpr bool isSystemColour(Colour c) {
    return (c & SystemColourFlag) != 0;
}

namespace SysColour {
inline constexpr Colour WindowBackground = systemColour(5);
inline constexpr Colour WindowText = systemColour(8);
inline constexpr Colour AppWorkspace = systemColour(12);
inline constexpr Colour ButtonFace = systemColour(15);
inline constexpr Colour ButtonText = systemColour(18);
} // namespace SysColour

// Button codes as the handlers see them.
namespace Button {
inline constexpr int Left = 1;
inline constexpr int Right = 2;
inline constexpr int Middle = 4;
} // namespace Button

struct MouseEvent {
    int button = 0; // the button that changed; 0 for a move
    int shift = 0;  // 1 shift, 2 control, 4 alt
    Twips x = 0;
    Twips y = 0;
};

// A point on the screen in logical pixels.
struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A rectangle in logical pixels, for callers that need to know what was painted.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace tk
