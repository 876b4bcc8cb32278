#include "toolkit/controls.h"

#include "toolkit/application.h"
#include "toolkit/qt_bridge.h"
#include "toolkit/qt_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <qdrawutil.h>

namespace tk {

namespace {

QRect pixelRect(const Placement& p) {
    const int x0 = toPixels(p.left), y0 = toPixels(p.top);
    return QRect(x0, y0, std::max(1, toPixels(p.left + p.width) - x0),
                 std::max(1, toPixels(p.top + p.height) - y0));
}

// Places a new widget in its container; the control then holds it.
std::unique_ptr<Control::Impl> adopt(QWidget* widget, Container& parent,
                                     const Placement& placement) {
    widget->setParent(parent.area().widget);
    widget->setGeometry(pixelRect(placement));
    widget->show();
    auto impl = std::make_unique<Control::Impl>();
    impl->widget = widget;
    return impl;
}

void fire(const std::function<void()>& handler) {
    // A copy, so that the handler may replace or discard what holds it.
    if (auto run = handler)
        run();
}

// A left button that goes down and comes up again inside the widget is a Click.
template <typename Base> class Clickable : public Base {
  public:
    template <typename... Args>
    explicit Clickable(std::function<void()>& click, Args&&... args)
        : Base(std::forward<Args>(args)...), click_(click) {}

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
            fire(click_);
    }

  private:
    std::function<void()>& click_;
    bool pressed_ = false;
};

class CheckWidget : public QCheckBox {
  public:
    CheckWidget(std::function<void()>& click, const QString& caption) : QCheckBox(caption) {
        connect(this, &QAbstractButton::clicked, this, [&click] { fire(click); });
    }

  protected:
    // Captions are sized for a narrow interface font; a wider desktop font gets smaller instead of
    // cutting the caption off.
    void resizeEvent(QResizeEvent* event) override {
        const int room = width() - style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) -
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this) - 2;
        setFont(fittingFont(QApplication::font(this), text(), room));
        QCheckBox::resizeEvent(event);
    }

    // A user's click never leads to the grayed value, whatever the box showed before.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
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

class TextWidget : public Clickable<QLineEdit> {
  public:
    TextWidget(std::function<void()>& click, const Colour& backColor, const QString& text)
        : Clickable<QLineEdit>(click, text), backColor_(backColor) {}

    // System colours are resolved from the container's palette each time, so the box follows the
    // desktop theme.
    void follow() {
        const QPalette around =
            parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        const QColor wanted = resolveColour(backColor_, around);
        if (palette().color(QPalette::Base) == wanted)
            return;
        QPalette p = palette();
        p.setColor(QPalette::Base, wanted);
        setPalette(p);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        follow();
        QLineEdit::paintEvent(event);
    }

  private:
    const Colour& backColor_;
};

class PictureWidget : public Clickable<QFrame> {
  public:
    PictureWidget(std::function<void()>& click, const Colour& backColor)
        : Clickable<QFrame>(click), backColor_(backColor) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), resolveColour(backColor_, palette()));
        drawFrame(&painter);
    }

  private:
    const Colour& backColor_;
};

template <typename W> W* as(const std::unique_ptr<Control::Impl>& impl) {
    return static_cast<W*>(impl->widget.data());
}

} // namespace

// Control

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

QWidget* widgetOf(Control& control) {
    return control.impl().widget;
}

// Frame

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

// CheckBox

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

// PushButton

PushButton::PushButton(Container& parent, std::string_view caption, Placement placement)
    : Control(placement, adopt(new QPushButton(toQString(caption)), parent, placement)) {
    auto* button = as<QPushButton>(impl_);
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { fire(onClick); });
}

std::string PushButton::caption() const {
    auto* button = as<QPushButton>(impl_);
    return button ? button->text().toStdString() : std::string();
}

// TextBox

TextBox::TextBox(Container& parent, std::string_view text, Placement placement)
    : Control(placement,
              adopt(new TextWidget(onClick, backColor_, toQString(text)), parent, placement)) {
    as<TextWidget>(impl_)->follow();
}

std::string TextBox::text() const {
    auto* edit = as<QLineEdit>(impl_);
    return edit ? edit->text().toStdString() : std::string();
}

void TextBox::setBackColor(Colour colour) {
    if (colour == backColor_)
        return;
    backColor_ = colour;
    if (auto* edit = as<TextWidget>(impl_))
        edit->follow();
}

std::string TextBox::fontName() const {
    auto* edit = as<QLineEdit>(impl_);
    return edit ? edit->font().family().toStdString() : std::string();
}

void TextBox::setFontName(std::string_view name) {
    if (auto* edit = as<QLineEdit>(impl_)) {
        QFont font = edit->font();
        font.setFamily(toQString(name));
        edit->setFont(font);
    }
}

double TextBox::fontSize() const {
    auto* edit = as<QLineEdit>(impl_);
    return edit ? edit->font().pointSizeF() : 0;
}

void TextBox::setFontSize(double points) {
    auto* edit = as<QLineEdit>(impl_);
    if (!edit || !(points > 0))
        return;
    QFont font = edit->font();
    font.setPointSizeF(points);
    edit->setFont(font);
}

bool TextBox::fontBold() const {
    auto* edit = as<QLineEdit>(impl_);
    return edit && edit->font().bold();
}

void TextBox::setFontBold(bool bold) {
    if (auto* edit = as<QLineEdit>(impl_)) {
        QFont font = edit->font();
        font.setBold(bold);
        edit->setFont(font);
    }
}

// PictureBox

PictureBox::PictureBox(Container& parent, Placement placement, Colour backColor)
    : Control(placement, adopt(new PictureWidget(onClick, backColor_), parent, placement)),
      backColor_(backColor) {}

void PictureBox::setBackColor(Colour colour) {
    if (colour == backColor_)
        return;
    backColor_ = colour;
    if (impl_->widget)
        impl_->widget->update();
}

// TextLabel

TextLabel::TextLabel(Container& parent, std::string_view caption, Placement placement)
    : Control(placement,
              adopt(new Clickable<QLabel>(onClick, toQString(caption)), parent, placement)) {
    auto* label = as<QLabel>(impl_);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TextLabel::caption() const {
    auto* label = as<QLabel>(impl_);
    return label ? label->text().toStdString() : std::string();
}

// ColourPicker

void ColourPicker::ShowColor() {
    if (const auto picked = Application::instance().modal().pickColour(color_, title_))
        color_ = *picked;
}

} // namespace tk
