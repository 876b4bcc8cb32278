// SPDX-License-Identifier: MIT
#pragma once

// The window a Qt developer would build instead of the hand-drawn strip: a QMainWindow with the
// same menu bar, an empty QMdiArea, a stock QToolBar of eight QToolButtons with the same pictures
// on top and the same standard toolbar at the bottom. The benchmarks measure against it.

#include <QList>
#include <QMainWindow>

class QToolBar;
class QToolButton;

// The program's menu bar, built of stock menus and actions.
void addStockMenus(QMainWindow& window);

class StockWindow : public QMainWindow {
  public:
    StockWindow();
    QToolBar* strip() const { return strip_; }
    // Left to right, as the strip's icons stand.
    const QList<QToolButton*>& buttons() const { return buttons_; }

  private:
    QToolBar* strip_;
    QList<QToolButton*> buttons_;
};
