// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>

class QPainter;

namespace tk {

// Draws a picture at a scale factor that is not a whole number, one picture pixel to a logical
// pixel, by giving each device pixel the colour of the picture pixel under its centre. Qt's own
// enlargement does the same without blending, but where a logical pixel's edge falls in the
// middle of a device pixel its rounding has changed between versions; this one is the same on
// every version, and on every version each logical pixel's centre shows that pixel's colour.
class DevicePixels {
  public:
    // Whether the painter is at such a scale and draws nothing turned or sheared: the one case
    // draw() is for. At a whole-number scale Qt's enlargement is exact on every version.
    static bool needed(const QPainter& painter);

    // Draws `picture` with its top left at logical point `at`, covering the device pixels whose
    // centres lie inside the picture's logical rectangle, as a fill of that rectangle does.
    void draw(QPainter& painter, QPoint at, const QImage& picture);

  private:
    QImage scratch_; // reused from picture to picture, grown only for a larger one
};

} // namespace tk
