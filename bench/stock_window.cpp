// SPDX-License-Identifier: MIT
#include "stock_window.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds a main window from stock Qt parts to fixed pixel sizes. The constructor fills the menu
// bar, then adds the top strip, the document area and the bottom toolbar, and sizes the window
// last, once the menu bar's height hint reflects its menus. Both toolbars take their icons from
// numbered resource pictures, and a 0 in their lists stands for a separator.
QIcon picture(int index) {
    return QIcon(QPixmap(QStringLiteral(":/pictures/%1.xpm").arg(index)));
}

// The strip's sizes in pixels: the client area, the strip and the bottom toolbar.
constexpr QSize ClientSize(593, 471);
constexpr int StripHeight = 29;
constexpr int BottomHeight = 24;

} // namespace

void addStockMenus(QMainWindow& window) {
    QMenuBar* menuBar = window.menuBar();
    // Keeps the menu bar inside the window even where the platform offers a global one, so that
    // its height belongs to the window's own.
    menuBar->setNativeMenuBar(false);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open"));
    file->addAction(QStringLiteral("&New"));
    file->addAction(QStringLiteral("&Save"));
    file->addAction(QStringLiteral("Print"));
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"));
    QMenu* view = menuBar->addMenu(QStringLiteral("View"));
    QAction* hide = view->addAction(QStringLiteral("&Hide Toolbar"));
    hide->setCheckable(true);
    hide->setChecked(true);
    menuBar->addAction(QStringLiteral("&Palet Color"));
    menuBar->addAction(QStringLiteral("&About"));
}

StockWindow::StockWindow() {
    setWindowTitle(QStringLiteral("Stock toolbar"));
    addStockMenus(*this);

    strip_ = addToolBar(QStringLiteral("Strip"));
    strip_->setMovable(false);
    strip_->setIconSize(QSize(16, 16));
    strip_->setFixedHeight(StripHeight);
    // Cut, undo, redo, copy; print, paste, delete, find.
    const int pictures[] = {5, 8, 9, 2, 0, 4, 3, 11, 13};
    for (int index : pictures) {
        if (index == 0) {
            strip_->addSeparator();
            continue;
        }
        auto* button = new QToolButton;
        button->setIcon(picture(index));
        button->setAutoRaise(true);
        strip_->addWidget(button);
        // Separators never get here, so positions differ from the list above: buttons_[4] shows
        // picture 4, which is entry 5 there.
        buttons_ << button;
    }

    setCentralWidget(new QMdiArea);

    auto* bottom = new QToolBar(QStringLiteral("Standard"));
    bottom->setMovable(false);
    bottom->setIconSize(QSize(16, 16));
    bottom->setFixedHeight(BottomHeight);
    for (int index : {1, 2, 3, 0, 4}) {
        if (index == 0)
            bottom->addSeparator();
        else
            bottom->addAction(picture(index), QString());
    }
    addToolBar(Qt::BottomToolBarArea, bottom);

    // The menu bar's height comes on top of the 471 pixels, which are left for the two toolbars,
    // 29 and 24, and the document area.
    resize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
}
