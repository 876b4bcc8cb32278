// SPDX-License-Identifier: MIT
#include "toolkit/pane/composed_pictures.h"

#include <QPainter>

namespace tk {

const QImage* ComposedPictures::over(std::size_t index, const QPixmap& picture, QRgb background,
                                     QImage::Format destination) {
    if (index >= Count)
        return nullptr;
    Entry& entry = entries_[index];
    for (Slot& slot : entry.kept)
        if (slot.background == background && slot.format == destination)
            return &slot.image;
    if (picture.isNull() || !picture.hasAlphaChannel() ||
        (destination != QImage::Format_RGB32 && destination != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    Slot& slot = entry.kept[entry.next];
    entry.next = (entry.next + 1) % entry.kept.size();
    QImage image(picture.size(), destination);
    image.fill(QColor::fromRgb(background));
    {
        QPainter painter(&image);
        painter.drawPixmap(0, 0, picture);
    }
    // Opaque now: as RGB32 it is copied line by line, and onto either format the pixels are the
    // same. The kept pixels are a copy of their own even where no conversion is needed, so that
    // the paint engine an image keeps once painted on goes with the one drawn here.
    slot = {background, destination,
            destination == QImage::Format_RGB32 ? image.copy()
                                                : image.convertToFormat(QImage::Format_RGB32)};
    return &slot.image;
}

} // namespace tk
