// SPDX-License-Identifier: MIT
#include "toolkit/widgets/latin_access_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QWidget>

#include <array>
#include <string_view>

namespace tk {

namespace {

// The US layout's letter rows by Linux input code, each row from its first code.
struct LetterRow {
    unsigned firstCode;
    std::string_view letters;
};
constexpr std::array<LetterRow, 3> UsLetterRows = {{
    {16, "QWERTYUIOP"},
    {30, "ASDFGHJKL"},
    {44, "ZXCVBNM"},
}};
constexpr unsigned XkbCodeOffset = 8; // an xkb key code is the Linux input code plus 8

// The shown items' access keys, upper case.
bool offersAccessKey(const QWidget& widget, QChar key) {
    const auto wanted = Qt::Key(key.unicode());
    for (const QAction* action : widget.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        if (!mnemonic.isEmpty() && mnemonic[0].key() == wanted)
            return true;
    }
    return false;
}

class LatinAccessKeys : public QObject {
  public:
    static LatinAccessKeys& instance() {
        static LatinAccessKeys filter;
        return filter;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier);
        const QString text = key->text();
        if (others != Qt::NoModifier || text.size() != 1 || !text[0].isLetter())
            return false;
        const QChar typed = text[0].toUpper();
        auto& widget = *static_cast<QWidget*>(watched);
        // Latin letters already are what the menu compares; a letter of the active layout that
        // is an access key keeps it.
        if (typed.unicode() < 0x80 || offersAccessKey(widget, typed))
            return false;
        const QChar latin = usLetterAt(key->nativeScanCode());
        if (latin.isNull() || !offersAccessKey(widget, latin))
            return false;
        QKeyEvent asLatin(QEvent::KeyPress, Qt::Key_A + (latin.unicode() - u'A'), key->modifiers(),
                          key->nativeScanCode(), key->nativeVirtualKey(), key->nativeModifiers(),
                          QString(key->modifiers() & Qt::ShiftModifier ? latin : latin.toLower()),
                          key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &asLatin);
        return true;
    }
};

// Alt with the key of a US letter, when no active layout types a Latin letter there: Qt then
// finds no access key for it, as only a Latin layout beside the active one lets it. The access
// key is looked for here, in the window of the widget the key went to: a command or a menu title
// of its menu bar, then a button or a check box, which the key presses as its access key does.
class LatinAltKeys : public QObject {
  public:
    static LatinAltKeys& instance() {
        static LatinAltKeys filter;
        return filter;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::AltModifier || (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z))
            return false;
        const QChar latin = usLetterAt(key->nativeScanCode());
        if (latin.isNull())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window || !window->isActiveWindow())
            return false;
        return pressAccessKey(*window, latin);
    }

  private:
    static bool isAccessKey(const QString& caption, QChar latin) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
        return !mnemonic.isEmpty() && mnemonic[0].key() == Qt::Key(latin.unicode());
    }

    static bool pressAccessKey(QWidget& window, QChar latin) {
        for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
            if (!bar->isVisible())
                continue;
            for (QAction* action : bar->actions()) {
                if (!action->isVisible() || !action->isEnabled() ||
                    !isAccessKey(action->text(), latin))
                    continue;
                if (action->menu())
                    bar->setActiveAction(action);
                else
                    action->trigger();
                return true;
            }
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || button->window() != &window ||
                !isAccessKey(button->text(), latin))
                continue;
            button->setFocus(Qt::ShortcutFocusReason);
            button->animateClick();
            return true;
        }
        return false;
    }
};

} // namespace

QChar usLetterAt(unsigned nativeScanCode) {
    if (nativeScanCode < XkbCodeOffset)
        return {};
    const unsigned code = nativeScanCode - XkbCodeOffset;
    for (const LetterRow& row : UsLetterRows)
        if (code >= row.firstCode && code < row.firstCode + row.letters.size())
            return QChar(row.letters[code - row.firstCode]);
    return {};
}

void answerLatinAccessKeys(QWidget& menuOrBar) {
    menuOrBar.installEventFilter(&LatinAccessKeys::instance());
}

void answerLatinAltKeys() {
    static const bool installed = [] {
        qApp->installEventFilter(&LatinAltKeys::instance());
        return true;
    }();
    (void)installed;
}

} // namespace tk
