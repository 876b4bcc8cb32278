// SPDX-License-Identifier: MIT
#include "toolkit/platform/fitted_caption.h"

#include "toolkit/platform/qt_bridge.h"

#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace tk {

namespace {

constexpr int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

// Text that drawText lays out as one left-to-right run with nothing to expand: no controls,
// separators, tabs or invisible formatting, nothing right to left, no combining marks.
bool plainCharacters(const QString& text) {
    for (const QChar c : text) {
        if (c.isSurrogate() || !c.isPrint())
            return false;
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
            break;
        default:
            return false;
        }
    }
    return !text.isEmpty();
}

// The pixel size Qt gives a font of this point size on a device of this resolution.
qreal pixelSizeOf(qreal points, int dpi) {
    return qreal(qRound(std::floor(points * dpi / 72 * 100 + 0.5) / 100));
}

// The whole width of glyphs set one after the other, and each one's place on the way.
qreal placeGlyphs(const QRawFont& face, const QList<quint32>& glyphs, QList<QPointF>* places) {
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    qreal x = 0;
    const qreal baseline = face.ascent();
    for (const QPointF& advance : advances) {
        if (places)
            places->append(QPointF(x, baseline));
        x += advance.x();
    }
    return x;
}

// What QFontMetrics::horizontalAdvance gives for a width in 64ths of a pixel.
int wholeWidth(qreal width) {
    return int(std::floor(width + 0.5));
}

} // namespace

void FittedCaption::draw(QPainter& painter, const QRect& rect, const QFont& font,
                         const QString& text) {
    const int dpi = painter.device()->logicalDpiY();
    const QFont shown(font, painter.device());
    const QRawFont face = QRawFont::fromFont(shown);
    if (!laidOut_ || font_ != font || face_ != face || text_ != text || room_ != rect.size() ||
        dpi_ != dpi) {
        font_ = font;
        face_ = face;
        text_ = text;
        room_ = rect.size();
        dpi_ = dpi;
        laidOut_ = true;
        plain_ = layOut(shown, dpi);
        if (!plain_)
            fallback_ = fittingFont(font, text, rect.width());
    }
    if (!plain_) {
        painter.setFont(fallback_);
        painter.drawText(rect, Flags, text);
        return;
    }
    // drawText clips to the rectangle only where the line's box does not fit in it.
    if (clip_) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.drawGlyphRun(rect.topLeft(), run_);
    if (clip_)
        painter.restore();
}

namespace {

// The caption's glyphs in one run as Qt shapes them in the font, with the run's face and width;
// nothing unless shaping placed each glyph by the advance of the one before, exactly. Then it
// places them so at every smaller size too, where any adjustment it skipped only shrinks.
struct PlainRun {
    QList<quint32> glyphs;
    QRawFont face;
    qreal width;
};
std::optional<PlainRun> plainRun(const QString& text, const QFont& font) {
    if (!plainCharacters(text))
        return std::nullopt;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid())
        return std::nullopt;
    line.setLineWidth(0x01000000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (layout.lineCount() != 1 || runs.size() != 1)
        return std::nullopt;
    const QGlyphRun& own = runs.front();
    PlainRun run{own.glyphIndexes(), own.rawFont(), 0};
    const QList<QPointF> shaped = own.positions();
    if (!run.face.isValid() || run.glyphs.size() != text.size() ||
        shaped.size() != run.glyphs.size())
        return std::nullopt;
    QList<QPointF> places;
    run.width = placeGlyphs(run.face, run.glyphs, &places);
    if (places != shaped)
        return std::nullopt;
    return run;
}

// The run's face at the size that fits the room's width, as fittingSize finds it from the font's
// own size.
QRawFont fittedFace(const PlainRun& run, qreal ownSize, int roomWidth, int dpi) {
    // Each pixel size measured is kept with its face, whose glyphs then need not be measured
    // again when the caption is drawn at that size.
    struct Sized {
        QRawFont face;
        int width;
    };
    std::map<qreal, Sized> sizes{{run.face.pixelSize(), {run.face, wholeWidth(run.width)}}};
    const auto widthAt = [&](qreal points) {
        const qreal pixels = pixelSizeOf(points, dpi);
        auto known = sizes.find(pixels);
        if (known == sizes.end()) {
            QRawFont sized = run.face;
            sized.setPixelSize(pixels);
            const int width = wholeWidth(placeGlyphs(sized, run.glyphs, nullptr));
            known = sizes.emplace(pixels, Sized{sized, width}).first;
        }
        return known->second.width;
    };
    const qreal size = fittingSize(ownSize, wholeWidth(run.width), roomWidth, widthAt);
    if (size == ownSize)
        return run.face;
    widthAt(size);
    return sizes.at(pixelSizeOf(size, dpi)).face;
}

} // namespace

bool FittedCaption::layOut(const QFont& font, int dpi) {
    const std::optional<PlainRun> run = plainRun(text_, font);
    if (!run)
        return false;
    const QRawFont face = fittedFace(*run, font.pointSizeF(), room_.width(), dpi);
    const QList<quint32>& glyphs = run->glyphs;
    QList<QPointF> places;
    const qreal width = placeGlyphs(face, glyphs, &places);
    // drawText clips to the room only where the line's box does not fit in it. The box reaches
    // as far as the last glyph's ink where that goes past its advance, which only Qt's own layout
    // measures exactly: a caption whose box may end within a pixel of its room's edge is left to
    // drawText.
    const qreal height = face.ascent() + face.descent();
    const qreal lastAdvance = width - places.back().x();
    const qreal reach = std::max<qreal>(0, face.boundingRect(glyphs.back()).right() - lastAdvance);
    const bool over = width > room_.width() || height > room_.height();
    const bool inside =
        width + reach + 1 <= room_.width() &&
        std::ceil(height + std::max<qreal>(0, face.leading())) + 1 <= room_.height();
    if (!over && !inside)
        return false;
    clip_ = over;
    run_ = QGlyphRun();
    run_.setRawFont(face);
    run_.setGlyphIndexes(glyphs);
    run_.setPositions(places);
    return true;
}

} // namespace tk
