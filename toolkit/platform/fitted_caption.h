// SPDX-License-Identifier: MIT
#pragma once

// A one-line caption drawn in the largest size that fittingFont would choose for its width, with
// the pixels QPainter::drawText gives in that font.
//
// Every point size Qt is asked for is matched afresh through the desktop's font configuration,
// the dearest step of a start. So where the caption is plain text in one face (one glyph for each
// character, each placed by the advance of the one before, left to right), it is laid out once at
// the font's own size and the other sizes are measured and drawn with that face set to their pixel
// size, which matches nothing again. Any other caption is drawn by drawText in fittingFont's font.
// What was laid out is kept until the font, its face, the text or the room changes.

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

namespace tk {

class FittedCaption {
  public:
    // Draws `text` at the top left of `rect` in `font` or the size of it that fits rect's width.
    void draw(QPainter& painter, const QRect& rect, const QFont& font, const QString& text);
    // Whether the last caption drawn was drawn from its own glyphs rather than by drawText.
    bool drawnFromGlyphs() const { return plain_; }

  private:
    bool layOut(const QFont& font, int dpi);

    // What the layout was made for.
    QFont font_;
    QRawFont face_;
    QString text_;
    QSize room_;
    int dpi_ = 0;
    bool laidOut_ = false;
    // What it gave.
    bool plain_ = false;
    bool clip_ = false;
    QGlyphRun run_;
    QFont fallback_;
};

} // namespace tk
