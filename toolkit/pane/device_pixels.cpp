// SPDX-License-Identifier: MIT
#include "toolkit/pane/device_pixels.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

bool fractional(qreal scale) {
    return scale > 0 && scale != std::floor(scale);
}

// The first device pixel whose centre lies at or after device coordinate `edge`.
int firstCentreFrom(qreal edge) {
    return int(std::ceil(edge - 0.5));
}

} // namespace

bool DevicePixels::needed(const QPainter& painter) {
    if (!painter.isActive() || !painter.worldTransform().isIdentity())
        return false;
    const QTransform& toDevice = painter.deviceTransform();
    return toDevice.type() <= QTransform::TxScale &&
           (fractional(toDevice.m11()) || fractional(toDevice.m22()));
}

void DevicePixels::draw(QPainter& painter, QPoint at, const QImage& picture) {
    if (picture.isNull())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const qreal sx = toDevice.m11(), sy = toDevice.m22();
    const QPointF origin = toDevice.map(QPointF(0, 0));
    const QPointF from = toDevice.map(QPointF(at));
    const QPointF to = toDevice.map(QPointF(at + QPoint(picture.width(), picture.height())));
    const int x0 = firstCentreFrom(from.x()), y0 = firstCentreFrom(from.y());
    const int w = firstCentreFrom(to.x()) - x0, h = firstCentreFrom(to.y()) - y0;
    if (w <= 0 || h <= 0)
        return;

    const QImage source = picture.depth() == 32
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (scratch_.format() != source.format() || scratch_.width() < w || scratch_.height() < h)
        scratch_ =
            QImage(std::max(w, scratch_.width()), std::max(h, scratch_.height()), source.format());
    // The picture pixel under a device pixel's centre, in logical pixels from `at`.
    const auto under = [](int device, qreal origin, qreal scale, int at, int size) {
        const int logical = int(std::floor((device + 0.5 - origin) / scale)) - at;
        return std::clamp(logical, 0, size - 1);
    };
    for (int row = 0; row < h; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(
            source.constScanLine(under(y0 + row, origin.y(), sy, at.y(), source.height())));
        auto* out = reinterpret_cast<QRgb*>(scratch_.scanLine(row));
        for (int column = 0; column < w; ++column)
            out[column] = in[under(x0 + column, origin.x(), sx, at.x(), source.width())];
    }

    // One scratch pixel to one device pixel: Qt copies it without enlarging or rounding anything.
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / sx, 1 / sy));
    painter.drawImage(QPointF(x0 - origin.x(), y0 - origin.y()), scratch_, QRect(0, 0, w, h));
    painter.restore();
}

} // namespace tk
