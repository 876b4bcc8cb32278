// SPDX-License-Identifier: MIT
#pragma once

// What the controls' files share: a control's widget placed in its container, the click rule of
// the widgets that act as buttons, the keyboard focus as they draw it, the colour assistive
// technology reads, and the typed way from a control to its widget.

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/qt_controls.h"

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace tk {

inline QRect pixelRect(const Placement& p) {
    const int x0 = toPixels(p.left), y0 = toPixels(p.top);
    return QRect(x0, y0, std::max(1, toPixels(p.left + p.width) - x0),
                 std::max(1, toPixels(p.top + p.height) - y0));
}

// Places a new widget in its container; the control then holds it.
inline std::unique_ptr<Control::Impl> adopt(QWidget* widget, Container& parent,
                                            const Placement& placement) {
    widget->setParent(parent.area().widget);
    widget->setGeometry(pixelRect(placement));
    widget->show();
    auto impl = std::make_unique<Control::Impl>();
    impl->widget = widget;
    return impl;
}

inline bool isPlainPressKey(const QKeyEvent* event) {
    return isPressKey(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keyboard focus, drawn inside the control's border so that it shows on any colour.
inline void drawFocus(QWidget& widget, QPainter& painter) {
    if (!widget.hasFocus())
        return;
    const QRect inner = widget.rect().adjusted(2, 2, -3, -3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(inner);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(inner);
}

// A left button that goes down and comes up again inside the widget is a Click. Made button-like,
// the control is a button for assistive technology too, and Space or Enter click it while it has
// the focus.
template <typename Base> class Clickable : public Base {
  public:
    template <typename... Args>
    explicit Clickable(std::function<void()>& click, Args&&... args)
        : Base(std::forward<Args>(args)...), click_(click) {}

    void setButtonLike(bool buttonLike) { buttonLike_ = buttonLike; }
    bool buttonLike() const { return buttonLike_; }
    void click() {
        clicking();
        fire(click_);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        Base::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            pressed_ = true;
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        Base::mouseReleaseEvent(event);
        const bool click = pressed_ && event->button() == Qt::LeftButton &&
                           this->rect().contains(event->position().toPoint());
        pressed_ = false;
        if (click)
            this->click();
    }
    // As a button does: the click comes when the key comes up; a held key's repeats do nothing.
    void keyPressEvent(QKeyEvent* event) override {
        if (!buttonLike_ || !isPlainPressKey(event))
            return Base::keyPressEvent(event);
        if (heldKey_.press(*event) == HeldKey::Press::EndsAndStarts)
            fire(click_);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!buttonLike_ || !isPlainPressKey(event))
            return Base::keyReleaseEvent(event);
        if (heldKey_.release(*event)) {
            clickKey_ = event->key();
            click();
            clickKey_ = 0;
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        heldKey_.drop();
        Base::focusOutEvent(event);
    }

    // Just before the control's Click runs, however it was clicked.
    virtual void clicking() {}
    // The key whose release is clicking the control; 0 for any other way.
    int clickKey() const { return clickKey_; }

  private:
    std::function<void()>& click_;
    bool pressed_ = false;
    bool buttonLike_ = false;
    int clickKey_ = 0;
    HeldKey heldKey_;
};

// What assistive technology reads of the colour a control shows: #RRGGBB, system colours as the
// theme gives them now. Setting it tells assistive technology of the change.
inline void describeColour(QWidget* widget, Colour colour) {
    if (!widget)
        return;
    const QString hex = resolveColour(colour, widget->palette()).name(QColor::HexRgb).toUpper();
    widget->setAccessibleDescription(hex);
}

// Each control's Impl holds the widget it made as a QPointer<QWidget>; the control's own type says
// which widget that is.
template <typename W> W* as(Control::Impl& impl) {
    return static_cast<W*>(impl.widget.data());
}

template <typename W> W* as(const std::unique_ptr<Control::Impl>& impl) {
    return as<W>(*impl);
}

} // namespace tk
