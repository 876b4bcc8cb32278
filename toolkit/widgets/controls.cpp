// SPDX-License-Identifier: MIT
#include "toolkit/widgets/controls.h"

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/widgets/announcement.h"
#include "toolkit/widgets/control_widgets.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QRegion>
#include <QResizeEvent>
#include <QShowEvent>
#include <QString>
#include <QStringLiteral>
#include <QStyle>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace tk {

namespace {

class CheckWidget : public QCheckBox {
  public:
    CheckWidget(std::function<void()>& click, const QString& caption) : QCheckBox(caption) {
        connect(this, &QAbstractButton::clicked, this, [&click] { fire(click); });
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        fit();
        QCheckBox::resizeEvent(event);
    }

    // The fitted font is the box's own, so it no longer follows the desktop's by itself: a new
    // desktop font, which Qt announces to top-level windows only, or a new style is fitted afresh.
    void showEvent(QShowEvent* event) override {
        if (window() != watched_) {
            if (watched_)
                watched_->removeEventFilter(this);
            watched_ = window();
            watched_->installEventFilter(this);
        }
        QCheckBox::showEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::ApplicationFontChange)
            fit();
        return QCheckBox::eventFilter(watched, event);
    }
    void changeEvent(QEvent* event) override {
        QCheckBox::changeEvent(event);
        if (event->type() == QEvent::StyleChange)
            fit();
    }

    // A user's click never leads to the grayed value, whatever the box showed before.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // The whole rectangle answers, not only the box and the caption's text.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

  private:
    // Captions are sized for a narrow interface font; a wider desktop font gets smaller instead of
    // cutting the caption off.
    void fit() {
        const int room = width() - style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) -
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) - 2;
        const QFont fitted = fittingFont(QApplication::font(this), shownCaption(text()), room);
        if (font() != fitted)
            setFont(fitted);
    }

    QPointer<QWidget> watched_;
};

class ButtonWidget : public QPushButton {
  public:
    explicit ButtonWidget(const QString& caption) : QPushButton(caption) {}

  protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    // Enter (Return or the keypad's) presses the focused button as Space does, though no button
    // is its window's default: down while the key is, clicked when it comes up.
    void keyPressEvent(QKeyEvent* event) override {
        if (!isEnterKey(*event))
            return QPushButton::keyPressEvent(event);
        QKeyEvent space = asSpace(*event);
        QPushButton::keyPressEvent(&space);
        event->setAccepted(space.isAccepted());
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (!isEnterKey(*event))
            return QPushButton::keyReleaseEvent(event);
        QKeyEvent space = asSpace(*event);
        QPushButton::keyReleaseEvent(&space);
        event->setAccepted(space.isAccepted());
    }

  private:
    static bool isEnterKey(const QKeyEvent& event) {
        return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
               (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    }
    static QKeyEvent asSpace(const QKeyEvent& event) {
        return QKeyEvent(event.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         event.isAutoRepeat(), ushort(event.count()));
    }
};

// A group box drawn the way desktops draw one: an etched outline round the whole box, broken on
// its top edge where the caption sits, a little in from the left end. The controls keep the places
// they were given; the caption is fitted into the room above the highest of them, so it never
// runs into one, and the outline's top edge goes through the caption's middle, above them all.
class FrameWidget : public QGroupBox {
  public:
    explicit FrameWidget(const QString& caption) : QGroupBox(caption) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int Inset = 8; // where the caption starts, as far in as the controls
        constexpr int Gap = 2;   // clear space either side of it
        const QFont font = captionFont(width() - 2 * (Inset + Gap));
        const QFontMetrics metrics(font);
        const QRect caption(Inset, 0, metrics.horizontalAdvance(title()), metrics.height());
        const QRect outline(0, caption.center().y(), width(), height() - caption.center().y());

        QPainter painter(this);
        painter.setClipRegion(QRegion(rect()) - caption.adjusted(-Gap, 0, Gap, 0));
        qDrawShadeRect(&painter, outline, palette(), true, 1, 0);
        painter.setClipping(false);
        painter.setFont(font);
        style()->drawItemText(&painter, caption,
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title(), QPalette::WindowText);
    }

  private:
    // The interface font, smaller where it would be too tall for the room above the controls or
    // too wide for the box.
    QFont captionFont(int room) const {
        int above = height();
        for (const QObject* child : children())
            if (child->isWidgetType())
                above = std::min(above, static_cast<const QWidget*>(child)->y());
        constexpr qreal Smallest = 6;
        QFont font = fittingFont(this->font(), title(), room);
        while (font.pointSizeF() > Smallest && QFontMetrics(font).height() > above)
            font.setPointSizeF(std::max(Smallest, font.pointSizeF() - 0.5));
        return font;
    }
};

} // namespace

Control::Control(Placement placement, std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)), placement_(placement) {}

Control::~Control() {
    delete impl_->widget.data();
}

bool Control::enabled() const {
    return impl_->widget && impl_->widget->isEnabled();
}

void Control::setEnabled(bool enabled) {
    if (impl_->widget)
        impl_->widget->setEnabled(enabled);
}

void Control::setAccessibleName(std::string_view name) {
    if (impl_->widget)
        impl_->widget->setAccessibleName(toQString(name));
}

QWidget* widgetOf(Control& control) {
    return control.impl().widget;
}

Frame::Frame(Container& parent, std::string_view caption, Placement placement)
    : Control(placement, adopt(new FrameWidget(toQString(caption)), parent, placement)),
      area_(std::make_unique<Area>()) {
    area_->widget = impl_->widget;
}

Frame::~Frame() = default;

std::string Frame::caption() const {
    auto* box = as<QGroupBox>(impl_);
    return box ? box->title().toStdString() : std::string();
}

Container::Area& Frame::area() {
    return *area_;
}

CheckBox::CheckBox(Container& parent, std::string_view caption, Placement placement)
    : Control(placement, adopt(new CheckWidget(onClick, toQString(caption)), parent, placement)) {}

std::string CheckBox::caption() const {
    auto* box = as<QCheckBox>(impl_);
    return box ? box->text().toStdString() : std::string();
}

int CheckBox::value() const {
    auto* box = as<QCheckBox>(impl_);
    if (!box)
        return 0;
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setValue(int value) {
    auto* box = as<QCheckBox>(impl_);
    if (!box || value < 0 || value > 2 || value == this->value())
        return;
    box->setCheckState(value == 1   ? Qt::Checked
                       : value == 2 ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
    fire(onClick);
}

PushButton::PushButton(Container& parent, std::string_view caption, Placement placement)
    : Control(placement, adopt(new ButtonWidget(toQString(caption)), parent, placement)) {
    auto* button = as<QPushButton>(impl_);
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { fire(onClick); });
}

std::string PushButton::caption() const {
    auto* button = as<QPushButton>(impl_);
    return button ? button->text().toStdString() : std::string();
}

void ColourPicker::ShowColor() {
    if (const auto picked = Session::current()->modal().pickColour(color_, title_))
        color_ = *picked;
}

} // namespace tk
