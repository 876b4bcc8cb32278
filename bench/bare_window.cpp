// SPDX-License-Identifier: MIT
// The peer program for whole-process figures: the stock window and nothing else, run as the
// program itself runs.

#include "stock_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StockWindow window;
    window.show();
    return QApplication::exec();
}
