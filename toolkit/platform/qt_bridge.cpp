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

QFont fittingFont(QFont font, const QString& text, int width) {
    constexpr qreal Smallest = 7;
    while (font.pointSizeF() > Smallest && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(std::max(Smallest, font.pointSizeF() - 0.5));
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

int shiftCode(int qtModifiers) {
    int code = 0;
    if (qtModifiers & Qt::ShiftModifier)
        code |= 1;
    if (qtModifiers & Qt::ControlModifier)
        code |= 2;
    if (qtModifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace tk
