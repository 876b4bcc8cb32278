// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstddef>

namespace tk {

// A highlight frame, its edge and its fill, already drawn at its size, so that a repaint copies one
// image instead of filling twice. It is drawn once per size and colours, in the format of the
// image painted into and by the same two fills it stands for, so its pixels are theirs exactly.
class FrameTiles {
  public:
    // The frame of this size with a one-pixel edge, both colours opaque, or null when the
    // destination is not an image that an opaque image is copied into as it stands.
    const QImage* frame(QSize size, QRgb edge, QRgb fill, QImage::Format destination);

  private:
    // The strip's frames come in three fills; a fourth is room for one chosen meanwhile.
    struct Slot {
        QSize size;
        QRgb edge = 0, fill = 0;
        QImage::Format format = QImage::Format_Invalid;
        QImage image;
    };
    std::array<Slot, 4> kept_;
    std::size_t next_ = 0; // the slot a fifth frame takes
};

} // namespace tk
