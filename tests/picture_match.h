// SPDX-License-Identifier: MIT
#pragma once

// Pixel checks shared by the tests that look at pictures on screen: where a picture shows pixel for
// pixel (each pixel as a whole block of device pixels at an integer scale).

#include <QImage>
#include <QPoint>

#include <optional>

// Each pixel repeated into a scale x scale block: the exact enlargement a screen at that scale
// shows.
inline QImage enlarged(const QImage& image, int scale) {
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size() * scale, QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, source.pixel(x / scale, y / scale));
    return out;
}

// Where in the shot every opaque pixel of the picture, enlarged scale times, shows exactly; its
// transparent pixels may show anything.
inline std::optional<QPoint> findPicture(const QImage& shot, const QImage& picture, int scale) {
    const QImage seen = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = enlarged(picture, scale);
    for (int oy = 0; oy + wanted.height() <= seen.height(); ++oy)
        for (int ox = 0; ox + wanted.width() <= seen.width(); ++ox) {
            bool all = true;
            for (int y = 0; all && y < wanted.height(); ++y)
                for (int x = 0; all && x < wanted.width(); ++x) {
                    const QRgb p = wanted.pixel(x, y);
                    all = qAlpha(p) == 0 || (seen.pixel(ox + x, oy + y) | 0xFF000000u) == p;
                }
            if (all)
                return QPoint(ox, oy);
        }
    return std::nullopt;
}
