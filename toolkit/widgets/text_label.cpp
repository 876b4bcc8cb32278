// SPDX-License-Identifier: MIT
#include "toolkit/widgets/controls.h"

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/control_widgets.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QString>

namespace tk {

class LabelWidget : public Clickable<QLabel>, public PressableWidget {
    // A class of its own, so that assistive technology asks the toolkit about it, not the
    // description every label gets.
    Q_OBJECT

  public:
    LabelWidget(std::function<void()>& click, const QString& caption)
        : Clickable<QLabel>(click, caption) {}
    bool actsAsButton() const override { return buttonLike(); }
    void press() override { click(); }
    bool available() const override { return available_; }
    void setAvailable(bool available) {
        if (available_ == available)
            return;
        available_ = available;
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        drawFocus(*this, painter);
    }

  private:
    bool available_ = true;
};

TextLabel::TextLabel(Container& parent, std::string_view caption, Placement placement)
    : Control(placement, adopt(new LabelWidget(onClick, toQString(caption)), parent, placement)) {
    auto* label = as<QLabel>(impl_);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TextLabel::caption() const {
    auto* label = as<QLabel>(impl_);
    return label ? label->text().toStdString() : std::string();
}

void TextLabel::setAvailable(bool available) {
    if (auto* label = as<LabelWidget>(impl_))
        label->setAvailable(available);
}

void TextLabel::setTabStop(bool tabStop) {
    if (auto* label = as<LabelWidget>(impl_)) {
        label->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
        label->setButtonLike(tabStop);
    }
}

} // namespace tk

#include "text_label.moc"
