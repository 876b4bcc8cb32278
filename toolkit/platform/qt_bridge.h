// SPDX-License-Identifier: MIT
#pragma once

// Qt-facing helpers shared inside the toolkit and by tests that drive real widgets.
// Program code outside toolkit/ never includes this header.

#include "toolkit/platform/picture_list.h"
#include "toolkit/platform/types.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <functional>
#include <string_view>
#include <utility>

class QWidget;

namespace tk {

class PicturePane;
class MainWindow;
class Window;

// Nearest whole logical pixel, so lines and icons stay crisp; values no layout can reach are
// clamped instead of overflowing.
int toPixels(Twips twips);

// The point size a caption takes: the font's own, or where the text is wider than `width` at it
// (`ownWidth`), the largest of the half points down to 7 at which `widthAt` says it fits, or 7.
qreal fittingSize(qreal own, int ownWidth, int width, const std::function<int(qreal)>& widthAt);
// The interface font, made smaller where a desktop's font is too wide for the whole caption.
QFont fittingFont(QFont font, const QString& text, int width);
// A caption as it is drawn: each "&" that marks an access key is not shown, and "&&" shows one.
QString shownCaption(const QString& caption);

QColor resolveColour(Colour colour, const QPalette& palette);
QPixmap loadPicture(Picture picture);
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
int buttonCode(int qtButton);
// Inline: every pointer move asks it.
inline int shiftCode(int qtModifiers) {
    return (qtModifiers & Qt::ShiftModifier ? 1 : 0) | (qtModifiers & Qt::ControlModifier ? 2 : 0) |
           (qtModifiers & Qt::AltModifier ? 4 : 0);
}
// Space, Return and Enter: the keys that press what has the keyboard focus, as the left button.
bool isPressKey(int qtKey);

// Runs a handler through a copy, so that the handler may replace or discard what holds it.
template <typename... Params, typename... Args>
void fire(const std::function<void(Params...)>& handler, Args&&... args) {
    if (auto copy = handler)
        copy(std::forward<Args>(args)...);
}

QWidget* widgetOf(PicturePane& pane);
QWidget* widgetOf(MainWindow& window);
// The empty document area of a main window, where moves raise the window's own MouseMove.
QWidget* documentAreaOf(MainWindow& window);
QWidget* bottomToolbarOf(MainWindow& window);

} // namespace tk
