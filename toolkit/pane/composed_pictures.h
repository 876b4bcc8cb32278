// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/picture_list.h"

#include <QImage>
#include <QPixmap>
#include <QRgb>

#include <array>
#include <cstddef>

namespace tk {

// A picture with transparent pixels, already laid over the one colour it is drawn on, so that a
// repaint copies it instead of blending it. It is composed once per colour in the format of the
// image painted into, by the same drawing it stands for, so its pixels are the blend's exactly.
class ComposedPictures {
  public:
    // The picture `index` (below Count) over `background`, or null when the picture has nothing
    // to blend or the destination is not an image.
    const QImage* over(std::size_t index, const QPixmap& picture, QRgb background,
                       QImage::Format destination);

    static constexpr std::size_t Count = PictureList::Count + 1;

  private:
    // Two colours per picture: the strip's face and a highlight frame's fill.
    struct Slot {
        QRgb background = 0;
        QImage::Format format = QImage::Format_Invalid;
        QImage image;
    };
    struct Entry {
        std::array<Slot, 2> kept;
        std::size_t next = 0; // the slot a third colour takes
    };
    std::array<Entry, Count> entries_;
};

} // namespace tk
