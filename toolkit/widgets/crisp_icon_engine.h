// SPDX-License-Identifier: MIT
#pragma once

// Toolkit-internal: the Qt icon engine behind toolbar buttons. Program code outside toolkit/
// never includes this header.

#include <QIconEngine>
#include <QPixmap>

namespace tk {

// Shows one small picture enlarged pixel by pixel to whatever size is asked for, so a 16 x 16
// picture stays exactly itself at scale 1 and never turns blurred at a higher scale. Qt's own
// engine blends the picture when it enlarges it.
class CrispIconEngine : public QIconEngine {
  public:
    explicit CrispIconEngine(QPixmap picture) : picture_(std::move(picture)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override { return new CrispIconEngine(picture_); }
    bool isNull() override { return picture_.isNull(); }

  private:
    QPixmap picture_;
};

// A picture as an icon drawn by CrispIconEngine.
QIcon crispIcon(const QPixmap& picture);

} // namespace tk
