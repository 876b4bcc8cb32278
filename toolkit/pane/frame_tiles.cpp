// SPDX-License-Identifier: MIT
#include "toolkit/pane/frame_tiles.h"

#include <QColor>
#include <QPainter>

namespace tk {

const QImage* FrameTiles::frame(QSize size, QRgb edge, QRgb fill, QImage::Format destination) {
    for (const Slot& slot : kept_)
        if (slot.size == size && slot.edge == edge && slot.fill == fill &&
            slot.format == destination)
            return &slot.image;
    if ((destination != QImage::Format_RGB32 &&
         destination != QImage::Format_ARGB32_Premultiplied) ||
        qAlpha(edge) != 255 || qAlpha(fill) != 255 || size.width() < 3 || size.height() < 3)
        return nullptr;
    QImage image(size, destination);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromRgb(edge));
        painter.fillRect(image.rect().adjusted(1, 1, -1, -1), QColor::fromRgb(fill));
    }
    Slot& slot = kept_[next_];
    next_ = (next_ + 1) % kept_.size();
    // Opaque: as RGB32 it is copied line by line, and onto either format the pixels are the same.
    slot = {size, edge, fill, destination, image.convertToFormat(QImage::Format_RGB32)};
    return &slot.image;
}

} // namespace tk
