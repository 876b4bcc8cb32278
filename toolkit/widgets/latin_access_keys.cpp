// SPDX-License-Identifier: MIT
#include "toolkit/widgets/latin_access_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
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

} // namespace tk
