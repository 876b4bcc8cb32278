// SPDX-License-Identifier: MIT
#include "toolkit/widgets/crisp_icon_engine.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVersionNumber>

namespace tk {

// Draws one stored picture at any requested size without blending its pixels: paint() and
// scaledPixmap() both go through pixmap(), which fits the picture into the size with its
// proportions kept. The size reported here follows the same rule, so a 16 x 16 picture asked for
// at 40 x 24 gives 24 x 24.
QSize CrispIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    return picture_.size().scaled(size, Qt::KeepAspectRatio);
}

QPixmap CrispIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    if (picture_.isNull() || size.isEmpty())
        return {};
    QPixmap shown = picture_.size() == size
                        ? picture_
                        : picture_.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    // A disabled or selected button still looks the way the desktop's style draws such a button.
    if (mode == QIcon::Disabled || mode == QIcon::Selected) {
        QStyleOption option;
        // The style takes the colours for its disabled or selected look from this palette.
        option.palette = QApplication::palette();
        shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
    }
    return shown;
}

// QIcon asks for the size in device pixels before Qt 6.8 and in logical pixels from 6.8 on, with
// the screen's scale beside it. Either way the picture comes back in device pixels, already
// enlarged, so nothing after this enlarges it again with smoothing. Asked of the Qt that runs,
// not the one built against: the library decides what it passes.
QPixmap CrispIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                      qreal scale) {
    static const bool logicalSize = QLibraryInfo::version() >= QVersionNumber(6, 8);
    if (!logicalSize || !(scale > 0))
        return pixmap(size, mode, state);
    QPixmap shown = pixmap(size * scale, mode, state);
    shown.setDevicePixelRatio(scale);
    return shown;
}

void CrispIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Enlarging straight to device pixels avoids a second scaling when drawing: at ratio 1.5 a 16
    // x 16 rect asks for 24 x 24 pixels, which the ratio set below makes cover 16 x 16 again.
    QPixmap shown = pixmap(rect.size() * ratio, mode, state);
    shown.setDevicePixelRatio(ratio);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(rect.topLeft(), shown);
    painter->restore();
}

QList<QSize> CrispIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return {picture_.size()};
}

QIcon crispIcon(const QPixmap& picture) {
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new CrispIconEngine(picture));
}

} // namespace tk
