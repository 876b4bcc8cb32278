// SPDX-License-Identifier: MIT
#include "toolkit/pane/pane_widget.h"

#include "toolkit/platform/qt_bridge.h"

#include <QMetaObject>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

QRect pixelRect(Twips left, Twips top, Twips width, Twips height) {
    const int x0 = toPixels(left), y0 = toPixels(top);
    const int x1 = toPixels(left + width), y1 = toPixels(top + height);
    return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

// Lines cover both end points; a line wider than one pixel grows towards smaller coordinates, so a
// 2-pixel border at the top edge stays inside the pane.
QRect lineRect(const Line& line) {
    const int x1 = toPixels(line.x1()), x2 = toPixels(line.x2());
    const int y1 = toPixels(line.y1()), y2 = toPixels(line.y2());
    const int w = std::max(1, line.width());
    const int grow = w / 2;
    if (x1 == x2)
        return QRect(x1 - grow, std::min(y1, y2), w, std::abs(y2 - y1) + 1);
    if (y1 == y2)
        return QRect(std::min(x1, x2), y1 - grow, std::abs(x2 - x1) + 1, w);
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                 QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-w, -w, w, w);
}

PixelRect pixelRectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// A 1-pixel outline as four filled bands of whole logical pixels: a stroked rectangle loses its
// corners where it starts left of the pane, and at scale 2 a stroke falls unevenly across device
// pixels, while a filled band enlarges exactly.
void fillOutline(QPainter& painter, const QRect& rect, const QColor& colour) {
    const int w = rect.width(), h = rect.height();
    painter.fillRect(QRect(rect.left(), rect.top(), w, 1), colour);
    painter.fillRect(QRect(rect.left(), rect.bottom(), w, 1), colour);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, h), colour);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, h), colour);
}

} // namespace

void PicturePane::Impl::decodeTheRest() {
    for (int index = 1; index <= PictureList::Count; ++index)
        pixmap(Picture{index});
}

void PicturePane::Impl::paintEvent(QPaintEvent* event) {
    if (recording)
        for (const QRect& r : event->region())
            paintLog.push_back({r.x(), r.y(), r.width(), r.height()});
    // The painter is already clipped to the region, and every element draws inside its own
    // bounds, so neither needs a clip of its own.
    QPainter painter(this);
    // Pictures are enlarged pixel by pixel at every scale, never blended.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Looked up once: the widget's palette() asks which window is active on every call.
    const QPalette& colours = palette();
    const QPaintDevice* target =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QImage* image = target && target->devType() == QInternal::Image
                              ? static_cast<const QImage*>(target)
                              : nullptr;
    const PaintState state{colours, resolveColour(SysColour::ButtonFace, colours),
                           image ? image->format() : QImage::Format_Invalid,
                           image && image->devicePixelRatio() == 1.0,
                           DevicePixels::needed(painter)};
    const QRect& box = event->rect();
    // A region of one rectangle is its bounding box, which the test below has already asked.
    const bool oneRect = event->region().rectCount() == 1;
    painter.fillRect(rect(), state.face);
    if (!restPosted) {
        restPosted = true;
        QMetaObject::invokeMethod(
            this, [this] { decodeTheRest(); }, Qt::QueuedConnection);
    }
    const auto& elements = pane.elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Element& element = **it;
        const QRect& bounds = boundsAt(element);
        const bool nearby = bounds.left() <= box.right() && bounds.right() >= box.left() &&
                            bounds.top() <= box.bottom() && bounds.bottom() >= box.top();
        if (element.visible() && nearby && (oneRect || event->region().intersects(bounds))) {
            ElementPainter paint{*this, painter, state, bounds};
            element.paint(paint);
        }
    }
}

PixelRect Image::bounds() const {
    return {toPixels(left()), toPixels(top()), 16, 16};
}

void Image::paint(ElementPainter& p) const {
    const Picture shown = picture();
    const int index = shown.index;
    if (index == 0)
        return;
    const QPixmap& picture = p.pane.pixmap(shown);
    // A picture over one colour is copied as composed for that colour, not blended anew.
    const std::optional<QRgb> ground = p.state.format == QImage::Format_Invalid
                                           ? std::nullopt
                                           : p.pane.groundUnder(*this, p.rect, p.state);
    const QImage* composed =
        ground ? p.pane.composedPictures.over(std::size_t(index), picture, *ground, p.state.format)
               : nullptr;
    if (p.state.fractional)
        p.pane.devicePixels.draw(p.painter, p.rect.topLeft(),
                                 composed ? *composed : picture.toImage());
    else if (composed)
        p.painter.drawImage(p.rect.topLeft(), *composed);
    else
        p.painter.drawPixmap(p.rect.topLeft(), picture);
}

PixelRect Line::bounds() const {
    return pixelRectOf(lineRect(*this));
}

void Line::paint(ElementPainter& p) const {
    const QColor colour = resolveColour(colour_, p.state.colours);
    const bool straight = toPixels(x1_) == toPixels(x2_) || toPixels(y1_) == toPixels(y2_);
    if (straight) {
        p.painter.fillRect(p.rect, colour);
    } else {
        p.painter.setPen(QPen(colour, width_));
        p.painter.drawLine(toPixels(x1_), toPixels(y1_), toPixels(x2_), toPixels(y2_));
    }
}

PixelRect Shape::bounds() const {
    return pixelRectOf(pixelRect(left(), top(), width_, height_));
}

void Outline::paint(ElementPainter& p) const {
    fillOutline(p.painter, p.rect, resolveColour(backColor(), p.state.colours));
}

void HighlightFrame::paint(ElementPainter& p) const {
    const QRect& rect = p.rect;
    const QColor fill = resolveColour(backColor(), p.state.colours);
    const QColor edge = resolveColour(SysColour::WindowText, p.state.colours);
    // Two fills, the edge over the whole rectangle and the fill inside it, give the pixels of a
    // fill under four bands at half the cost, as long as neither colour lets the other through.
    if (fill.alpha() == 255 && edge.alpha() == 255 && rect.width() > 2 && rect.height() > 2) {
        // Copied whole where a pixel is a pixel; scaled, the fills fall on device pixels as the
        // rest of the strip's do.
        if (const QImage* tile =
                p.state.unscaled
                    ? p.pane.frameTiles.frame(rect.size(), edge.rgb(), fill.rgb(), p.state.format)
                    : nullptr) {
            p.painter.drawImage(rect.topLeft(), *tile);
            return;
        }
        p.painter.fillRect(rect, edge);
        p.painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
    } else {
        p.painter.fillRect(rect, fill);
        fillOutline(p.painter, rect, edge);
    }
}

PixelRect Label::bounds() const {
    return pixelRectOf(pixelRect(left(), top(), width_, height_));
}

void Label::paint(ElementPainter& p) const {
    const QString caption = toQString(caption_);
    p.painter.setPen(resolveColour(SysColour::ButtonText, p.state.colours));
    p.pane.captions[this].draw(p.painter, p.rect, p.pane.font(), caption);
}

} // namespace tk
