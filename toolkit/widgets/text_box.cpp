// SPDX-License-Identifier: MIT
#include "toolkit/widgets/controls.h"

#include "toolkit/platform/held_key.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/widgets/control_widgets.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_controls.h"
#include "toolkit/widgets/qt_menu.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPalette>
#include <QPoint>
#include <QString>

namespace tk {

namespace {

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

} // namespace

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

} // namespace tk
