// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/text_field_accessible.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QFontInfo>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace tk {

int toCharacters(const QString& text, int units) {
    if (units < 0)
        return units;
    const qsizetype end = std::min<qsizetype>(units, text.size());
    int characters = 0;
    for (qsizetype i = 0; i < end; ++i)
        // The second half of a pair is no character of its own.
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++characters;
    return characters + int(units - end);
}

int toUnits(const QString& text, int characters) {
    if (characters < 0)
        return characters;
    qsizetype i = 0;
    for (; i < text.size() && characters > 0; ++i, --characters)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return int(i) + characters;
}

namespace {

// Qt answers "no word before the first one" with a start of -1 and a real end; no item is -1, -1.
QString wholeOrNone(QString item, int* startOffset, int* endOffset) {
    // An empty item with a real place, such as 4 to 4, passes. A start of -1 with an end of 3
    // fails, and the text is dropped along with the offsets so that all three agree.
    if (*startOffset >= 0 && *endOffset >= *startOffset)
        return item;
    *startOffset = *endOffset = -1;
    return {};
}

// An attribute's value with the characters that separate attributes taken out: a font name comes
// from the settings file, and the bridge splits the list at them.
QString attributeValue(QString value) {
    value.remove(QLatin1Char(';'));
    value.remove(QLatin1Char(':'));
    return value;
}

QString rgb(const QColor& colour) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The look of a field's text as text attributes: the font it is drawn in and its colours.
QString lookOf(const QWidget& widget) {
    const QFontInfo font(widget.font());
    QString look;
    const QString family = attributeValue(font.family());
    if (!family.isEmpty())
        look += QStringLiteral("font-family:%1;").arg(family);
    look += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    look += QStringLiteral("font-weight:%1;").arg(font.weight());
    look += QStringLiteral("font-style:%1;").arg(font.italic() ? "italic" : "normal");
    look += QStringLiteral("color:%1;").arg(rgb(widget.palette().color(QPalette::Text)));
    look += QStringLiteral("background-color:%1;").arg(rgb(widget.palette().color(QPalette::Base)));
    return look;
}

} // namespace

// Stands in for Qt's accessible description of a line edit or spin box and forwards most calls to
// it. Clients get the text methods through interface_cast(), which hands out this object instead
// of Qt's, so that textAtOffset() can answer word and sentence queries with its own search in
// itemAt(). The other boundary queries still go to Qt, and wholeOrNone() tidies their offsets.
// textFieldAccessibleFor() builds the wrapper around the description it gets from Qt's lookup.
TextFieldAccessible::TextFieldAccessible(QAccessibleInterface* stock) : stock_(stock) {}

TextFieldAccessible::~TextFieldAccessible() {
    // Qt's registry holds the stock description, so it is ended by id; a plain delete would leave
    // a stale entry behind.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(stock_));
}

bool TextFieldAccessible::isValid() const {
    return stock_->isValid();
}

QObject* TextFieldAccessible::object() const {
    return stock_->object();
}

QWindow* TextFieldAccessible::window() const {
    return stock_->window();
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TextFieldAccessible::relations(QAccessible::Relation match) const {
    return stock_->relations(match);
}

QAccessibleInterface* TextFieldAccessible::focusChild() const {
    return stock_->focusChild();
}

QAccessibleInterface* TextFieldAccessible::childAt(int x, int y) const {
    return stock_->childAt(x, y);
}

QAccessibleInterface* TextFieldAccessible::parent() const {
    return stock_->parent();
}

QAccessibleInterface* TextFieldAccessible::child(int index) const {
    return stock_->child(index);
}

int TextFieldAccessible::childCount() const {
    return stock_->childCount();
}

int TextFieldAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return stock_->indexOfChild(child);
}

QString TextFieldAccessible::text(QAccessible::Text t) const {
    return stock_->text(t);
}

void TextFieldAccessible::setText(QAccessible::Text t, const QString& text) {
    stock_->setText(t, text);
}

QRect TextFieldAccessible::rect() const {
    return stock_->rect();
}

QAccessible::Role TextFieldAccessible::role() const {
    return stock_->role();
}

QAccessible::State TextFieldAccessible::state() const {
    return stock_->state();
}

QColor TextFieldAccessible::foregroundColor() const {
    return stock_->foregroundColor();
}

QColor TextFieldAccessible::backgroundColor() const {
    return stock_->backgroundColor();
}

void* TextFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return stockText() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    if (type == QAccessible::EditableTextInterface)
        return stockText() && stockEditable() ? static_cast<QAccessibleEditableTextInterface*>(this)
                                              : nullptr;
    return stock_->interface_cast(type);
}

void TextFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    stockText()->selection(selectionIndex, startOffset, endOffset);
    const QString all = stockAll();
    *startOffset = toCharacters(all, *startOffset);
    *endOffset = toCharacters(all, *endOffset);
}

int TextFieldAccessible::selectionCount() const {
    return stockText()->selectionCount();
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset) {
    const QString all = stockAll();
    stockText()->addSelection(toUnits(all, startOffset), toUnits(all, endOffset));
}

void TextFieldAccessible::removeSelection(int selectionIndex) {
    stockText()->removeSelection(selectionIndex);
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    const QString all = stockAll();
    stockText()->setSelection(selectionIndex, toUnits(all, startOffset), toUnits(all, endOffset));
}

int TextFieldAccessible::cursorPosition() const {
    return toCharacters(stockAll(), stockText()->cursorPosition());
}

void TextFieldAccessible::setCursorPosition(int position) {
    stockText()->setCursorPosition(toUnits(stockAll(), position));
}

QString TextFieldAccessible::text(int startOffset, int endOffset) const {
    const QString all = stockAll();
    return stockText()->text(toUnits(all, startOffset), toUnits(all, endOffset));
}

QString TextFieldAccessible::stockAll() const {
    return stockText()->text(0, stockText()->characterCount());
}

int TextFieldAccessible::stockOffset(const QString& all, int offset) const {
    if (offset == -2)
        return stockText()->cursorPosition();
    if (offset == -1)
        return int(all.size());
    return toUnits(all, offset);
}

QString TextFieldAccessible::inCharacters(const QString& all, QString item, int* startOffset,
                                          int* endOffset) {
    item = wholeOrNone(std::move(item), startOffset, endOffset);
    *startOffset = toCharacters(all, *startOffset);
    *endOffset = toCharacters(all, *endOffset);
    return item;
}

int TextFieldAccessible::resolved(int offset) const {
    if (offset == -2)
        return cursorPosition();
    if (offset == -1)
        return characterCount();
    // Values below -2 pass through unchanged, and itemAt() rejects them.
    return offset;
}

QString TextFieldAccessible::itemAt(int offset, QTextBoundaryFinder::BoundaryType type,
                                    int* startOffset, int* endOffset) const {
    const QString all = stockAll();
    offset = resolved(offset);
    if (all.isEmpty() || offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    offset = toUnits(all, offset);
    // Past the last character there is no word or sentence: an empty one, where the text ends.
    if (offset == all.size()) {
        *startOffset = *endOffset = toCharacters(all, offset);
        return {};
    }
    // From the last boundary at or before the offset to the next one after it: a finder always
    // gets there, unlike a search for the boundaries that start or end an item.
    QTextBoundaryFinder finder(type, all);
    finder.setPosition(offset);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype start = std::max<qsizetype>(0, finder.position());
    qsizetype end = finder.toNextBoundary();
    if (end < 0 || end > all.size())
        end = all.size();
    *startOffset = toCharacters(all, int(start));
    *endOffset = toCharacters(all, int(end));
    return all.mid(start, end - start);
}

QString TextFieldAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    const QString all = stockAll();
    QString item = stockText()->textBeforeOffset(stockOffset(all, offset), boundaryType,
                                                 startOffset, endOffset);
    return inCharacters(all, std::move(item), startOffset, endOffset);
}

QString TextFieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    const QString all = stockAll();
    QString item = stockText()->textAfterOffset(stockOffset(all, offset), boundaryType, startOffset,
                                                endOffset);
    return inCharacters(all, std::move(item), startOffset, endOffset);
}

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    if (boundaryType == QAccessible::WordBoundary)
        return itemAt(offset, QTextBoundaryFinder::Word, startOffset, endOffset);
    if (boundaryType == QAccessible::SentenceBoundary)
        return itemAt(offset, QTextBoundaryFinder::Sentence, startOffset, endOffset);
    const QString all = stockAll();
    QString item =
        stockText()->textAtOffset(stockOffset(all, offset), boundaryType, startOffset, endOffset);
    return inCharacters(all, std::move(item), startOffset, endOffset);
}

int TextFieldAccessible::characterCount() const {
    const QString all = stockAll();
    return toCharacters(all, int(all.size()));
}

QRect TextFieldAccessible::characterRect(int offset) const {
    return stockText()->characterRect(toUnits(stockAll(), offset));
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return toCharacters(stockAll(), stockText()->offsetAtPoint(point));
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const QString all = stockAll();
    stockText()->scrollToSubstring(toUnits(all, startIndex), toUnits(all, endIndex));
}

// The field's text has one look throughout: its font and colours make a single run over all of
// it, from the first character to past the last.
QString TextFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    offset = resolved(offset);
    const auto* widget = qobject_cast<const QWidget*>(object());
    if (!widget || offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return lookOf(*widget);
}

void TextFieldAccessible::deleteText(int startOffset, int endOffset) {
    const QString all = stockAll();
    stockEditable()->deleteText(toUnits(all, startOffset), toUnits(all, endOffset));
}

void TextFieldAccessible::insertText(int offset, const QString& text) {
    stockEditable()->insertText(toUnits(stockAll(), offset), text);
}

void TextFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    const QString all = stockAll();
    stockEditable()->replaceText(toUnits(all, startOffset), toUnits(all, endOffset), text);
}

QAccessibleInterface* textFieldAccessibleFor(QObject* object) {
    // A spin box's own line edit is part of the spin box, which answers for it.
    const auto* edit = qobject_cast<QLineEdit*>(object);
    // A spin box passes on the first test, where edit is null. For other widgets, and for a null
    // object, both casts give null and the answer is null.
    if (!qobject_cast<QAbstractSpinBox*>(object) &&
        (!edit || edit->objectName() == QLatin1String("qt_spinbox_lineedit")))
        return nullptr;
    // Qt makes its description only through its own lookup, which also registers it; asked again
    // from here, this factory stays out of the way. The wrapper then takes the widget's entry, and
    // ends Qt's description with itself.
    static bool making = false;
    // Without this check the lookup below would call this factory for the same object again and
    // again.
    if (making)
        return nullptr;
    making = true;
    QAccessibleInterface* stock = QAccessible::queryAccessibleInterface(object);
    making = false;
    // A null from Qt is passed on, because the wrapper's methods use stock_ without checking it.
    return stock ? new TextFieldAccessible(stock) : nullptr;
}

} // namespace tk
