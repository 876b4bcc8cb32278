// SPDX-License-Identifier: MIT
#include "toolkit/platform/qt_bridge.h"

#include <QFontMetrics>

#include <algorithm>
#include <array>
#include <cmath>

namespace tk {

bool isPressKey(int qtKey) {
    return qtKey == Qt::Key_Space || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

int toPixels(Twips twips) {
    constexpr double Limit = 1.0e7;
    const double pixels = static_cast<double>(twips) / TwipsPerPixel;
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::lround(std::clamp(pixels, -Limit, Limit)));
}

qreal fittingSize(qreal own, int ownWidth, int width, const std::function<int(qreal)>& widthAt) {
    // The sizes tried are the font's own and then half a point smaller each time, down to 7
    // points; the first at which the text fits wins, or 7 points. Each size measured costs a font
    // of its own, so the size the text's width at the font's own size predicts is tried first,
    // and then only its neighbours, as far as they decide.
    static constexpr qreal Smallest = 7, Step = 0.5;
    if (own <= Smallest || ownWidth <= width)
        return own;
    const auto fitsAt = [&widthAt, width](qreal size) { return widthAt(size) <= width; };
    const auto sizeAt = [own](int step) { return std::max(Smallest, own - step * Step); };
    const int last = int(std::ceil((own - Smallest) / Step)); // the step that reaches 7 points
    // Widths grow with the size nearly in proportion: that proportion gives the first guess.
    int step = std::clamp(int(std::ceil((own - own * width / ownWidth) / Step)), 1, last);
    if (step == last || fitsAt(sizeAt(step))) {
        while (step > 1 && fitsAt(sizeAt(step - 1)))
            --step;
    } else {
        // 7 points is taken whether the text fits there or not.
        while (++step < last && !fitsAt(sizeAt(step))) {
        }
    }
    return sizeAt(step);
}

QFont fittingFont(QFont font, const QString& text, int width) {
    const int ownWidth = QFontMetrics(font).horizontalAdvance(text);
    const qreal size =
        fittingSize(font.pointSizeF(), ownWidth, width, [&font, &text](qreal candidate) {
            QFont sized = font;
            sized.setPointSizeF(candidate);
            return QFontMetrics(sized).horizontalAdvance(text);
        });
    if (size != font.pointSizeF())
        font.setPointSizeF(size);
    return font;
}

QString shownCaption(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

QColor resolveColour(Colour colour, const QPalette& palette) {
    if (!isSystemColour(colour))
        return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    // System colours by index, as far as the desktop palette has a matching role.
    static constexpr std::array<QPalette::ColorRole, 25> Roles = {
        QPalette::Button,          // 0 scroll bars
        QPalette::Dark,            // 1 desktop
        QPalette::Highlight,       // 2 active caption
        QPalette::Mid,             // 3 inactive caption
        QPalette::Window,          // 4 menu
        QPalette::Base,            // 5 window background
        QPalette::WindowText,      // 6 window frame
        QPalette::WindowText,      // 7 menu text
        QPalette::WindowText,      // 8 window text
        QPalette::HighlightedText, // 9 caption text
        QPalette::Mid,             // 10 active border
        QPalette::Mid,             // 11 inactive border
        QPalette::Dark,            // 12 application workspace
        QPalette::Highlight,       // 13 highlight
        QPalette::HighlightedText, // 14 highlighted text
        QPalette::Button,          // 15 button face
        QPalette::Dark,            // 16 button shadow
        QPalette::PlaceholderText, // 17 grey text
        QPalette::ButtonText,      // 18 button text
        QPalette::WindowText,      // 19 inactive caption text
        QPalette::Light,           // 20 button highlight
        QPalette::Shadow,          // 21 3D dark shadow
        QPalette::Midlight,        // 22 3D light
        QPalette::ToolTipText,     // 23 tooltip text
        QPalette::ToolTipBase,     // 24 tooltip background
    };
    const auto index = colour & ~SystemColourFlag;
    if (index >= Roles.size())
        return palette.color(QPalette::WindowText);
    return palette.color(Roles[index]);
}

QPixmap loadPicture(Picture picture) {
    if (picture.index < 1 || picture.index > PictureList::Count)
        return {};
    return QPixmap(QStringLiteral(":/pictures/%1.xpm").arg(picture.index));
}

int buttonCode(int qtButton) {
    switch (qtButton) {
    case Qt::LeftButton:
        return Button::Left;
    case Qt::RightButton:
        return Button::Right;
    case Qt::MiddleButton:
        return Button::Middle;
    default:
        return 0;
    }
}

} // namespace tk
