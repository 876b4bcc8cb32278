// SPDX-License-Identifier: MIT
#include "toolkit/widgets/controls.h"

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/widgets/announcement.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_controls.h"
#include "toolkit/widgets/qt_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>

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

bool isPlainPressKey(const QKeyEvent* event) {
    return isPressKey(event->key()) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The keyboard focus, drawn inside the control's border so that it shows on any colour.
void drawFocus(QWidget& widget, QPainter& painter) {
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

class TextWidget : public Clickable<QLineEdit> {
  public:
    TextWidget(std::function<void()>& click, std::function<void()>& command,
               const Colour& backColor, const QString& text)
        : Clickable<QLineEdit>(click, text), command_(command), backColor_(backColor) {}

    QString commandCaption;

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

    void keyPressEvent(QKeyEvent* event) override {
        // Alt with a letter that no control of the window takes is a missed access key, not text.
        const auto modifiers = event->modifiers();
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
            !event->text().isEmpty()) {
            event->ignore();
            return;
        }
        // Shift+F10 opens the context menu, as the Menu key does.
        if (event->key() == Qt::Key_F10 && (modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            const QPoint at = cursorRect().bottomLeft();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
            contextMenuEvent(&menu);
            return;
        }
        Clickable<QLineEdit>::keyPressEvent(event);
    }

    // The editing commands, and below them the control's own command where it has one. The menu
    // runs without a loop of its own, so that nothing waits inside this event for it to close.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        answerLatinAccessKeys(*menu);
        if (!commandCaption.isEmpty()) {
            menu->addSeparator();
            QAction* command = menu->addAction(commandCaption);
            connect(command, &QAction::triggered, this, [this] { fire(command_); });
        }
        if (event->reason() == QContextMenuEvent::Keyboard)
            selectFirstItemOnceShown(*menu);
        menu->popup(event->globalPos());
    }

  private:
    std::function<void()>& command_;
    const Colour& backColor_;
};

class PictureWidget : public Clickable<QFrame>, public PressableWidget {
  public:
    PictureWidget(std::function<void()>& click, const Colour& backColor)
        : Clickable<QFrame>(click), backColor_(backColor) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool actsAsButton() const override { return buttonLike(); }
    void press() override { click(); }
    std::optional<bool> chosen() const override { return chosen_; }
    bool focusMovedWithinGroup() const override { return movedWithinGroup_; }
    // The focus is about to come from another of the group.
    void arrivingFromGroup() { movedWithinGroup_ = true; }

    // One of a group of which the last clicked is the chosen one.
    void joinGroup(std::function<void(PictureWidget&)> chose) {
        chose_ = std::move(chose);
        chosen_ = false;
    }
    void setChosen(bool chosen) {
        if (!chosen_ || *chosen_ == chosen)
            return;
        chosen_ = chosen;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }

  protected:
    // A screen reader says that a radio button has been chosen when Space chose it, and may keep
    // quiet for Enter: chosen by Enter, the box tells so itself.
    void clicking() override {
        if (!chose_)
            return;
        chose_(*this);
        if (clickKey() == Qt::Key_Return || clickKey() == Qt::Key_Enter)
            announce(*this, accessibleName() + QStringLiteral(" selected"));
    }

    void focusOutEvent(QFocusEvent* event) override {
        movedWithinGroup_ = false;
        Clickable<QFrame>::focusOutEvent(event);
    }

    // Once its window has narrowed or widened past it, the box has gone out of sight or come back
    // into it, and assistive technology is told so as it happens.
    void showEvent(QShowEvent* event) override {
        if (window() != watched_) {
            if (watched_)
                watched_->removeEventFilter(this);
            watched_ = window();
            watched_->installEventFilter(this);
            outside_ = outsideWindow();
        }
        Clickable<QFrame>::showEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::Resize && outsideWindow() != outside_) {
            outside_ = !outside_;
            QAccessibleEvent shown(this,
                                   outside_ ? QAccessible::ObjectHide : QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
        return Clickable<QFrame>::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), resolveColour(backColor_, palette()));
        drawFrame(&painter);
        drawFocus(*this, painter);
    }

  private:
    bool outsideWindow() const {
        const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
        return !window()->rect().intersects(inWindow);
    }

    QPointer<QWidget> watched_;
    bool outside_ = false;
    bool movedWithinGroup_ = false;
    const Colour& backColor_;
    std::optional<bool> chosen_;
    std::function<void(PictureWidget&)> chose_;
};

// Picture boxes as one tab stop: the focus roves over them with the arrow keys, row by row.
class GridKeys : public QObject {
  public:
    GridKeys(std::vector<PictureWidget*> cells, int columns)
        : QObject(cells.front()), columns_(std::max(1, columns)) {
        for (PictureWidget* cell : cells) {
            cells_.emplace_back(cell);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->installEventFilter(this);
            cell->joinGroup([this](PictureWidget& chosen) {
                for (const QPointer<PictureWidget>& other : cells_)
                    if (other)
                        other->setChosen(other.data() == &chosen);
            });
        }
        cells.front()->setFocusPolicy(Qt::TabFocus);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only presses matter, and they never reach a cell that is being destroyed: the events of
        // its destruction reach it as a plain widget, which no pointer to a cell may point at.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress)
            return false;
        const auto at = std::find_if(
            cells_.begin(), cells_.end(),
            [watched](const QPointer<PictureWidget>& cell) { return cell == watched; });
        if (at == cells_.end())
            return false;
        const int index = int(at - cells_.begin());
        if (event->type() == QEvent::MouseButtonPress) {
            // The next Tab comes back to the swatch last chosen, by pointer or by key.
            moveTo(index, false);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const int count = int(cells_.size());
        const int column = index % columns_;
        int next = index;
        switch (key->key()) {
        case Qt::Key_Left:
            next = column > 0 ? index - 1 : index;
            break;
        case Qt::Key_Right:
            next = column < columns_ - 1 && index + 1 < count ? index + 1 : index;
            break;
        case Qt::Key_Up:
            next = index >= columns_ ? index - columns_ : index;
            break;
        case Qt::Key_Down:
            next = index + columns_ < count ? index + columns_ : index;
            break;
        default:
            return false;
        }
        moveTo(next, true);
        return true;
    }

  private:
    void moveTo(int index, bool focus) {
        PictureWidget* cell = cells_[std::size_t(index)];
        if (!cell)
            return;
        for (const QPointer<PictureWidget>& other : cells_)
            if (other && other != cell)
                other->setFocusPolicy(Qt::NoFocus);
        cell->setFocusPolicy(Qt::TabFocus);
        if (focus && !cell->hasFocus()) {
            static_cast<PictureWidget*>(cell)->arrivingFromGroup();
            cell->setFocus(Qt::OtherFocusReason);
        }
    }

    std::vector<QPointer<PictureWidget>> cells_;
    int columns_;
};

// What assistive technology reads of the colour a control shows: #RRGGBB, system colours as the
// theme gives them now. Setting it tells assistive technology of the change.
void describeColour(QWidget* widget, Colour colour) {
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

} // namespace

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

void Control::setAccessibleName(std::string_view name) {
    if (impl_->widget)
        impl_->widget->setAccessibleName(toQString(name));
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

// TextBox

TextBox::TextBox(Container& parent, std::string_view text, Placement placement)
    : Control(placement,
              adopt(new TextWidget(onClick, onContextCommand, backColor_, toQString(text)), parent,
                    placement)) {
    as<TextWidget>(impl_)->follow();
}

void TextBox::setContextCommand(std::string_view caption) {
    if (auto* edit = as<TextWidget>(impl_))
        edit->commandCaption = toQString(caption);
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
    if (describesColour_)
        tk::describeColour(impl_->widget, backColor_);
}

void TextBox::describeColour() {
    describesColour_ = true;
    tk::describeColour(impl_->widget, backColor_);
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
    if (describesColour_)
        tk::describeColour(impl_->widget, backColor_);
}

void PictureBox::describeColour() {
    describesColour_ = true;
    tk::describeColour(impl_->widget, backColor_);
}

// TextLabel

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

void groupAsGrid(const std::vector<PictureBox*>& boxes, int columns) {
    std::vector<PictureWidget*> cells;
    for (PictureBox* box : boxes) {
        auto* cell = as<PictureWidget>(box->impl());
        if (!cell)
            return;
        cell->setButtonLike(true);
        cells.push_back(cell);
    }
    if (!cells.empty())
        new GridKeys(std::move(cells), columns);
}

// ColourPicker

void ColourPicker::ShowColor() {
    if (const auto picked = Session::current()->modal().pickColour(color_, title_))
        color_ = *picked;
}

} // namespace tk

#include "controls.moc"
