// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/text_field_accessible.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLineEdit>

#include <algorithm>

namespace tk {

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
    // Handing out the stock text interface would bypass itemAt(). The cast to the text base comes
    // before the conversion to void*, since that base lies at a different address from the other
    // one. Null without a stock text interface keeps clients away from the methods below, which
    // use stockText() unchecked.
    if (type == QAccessible::TextInterface)
        return stockText() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    return stock_->interface_cast(type);
}

void TextFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    stockText()->selection(selectionIndex, startOffset, endOffset);
}

int TextFieldAccessible::selectionCount() const {
    return stockText()->selectionCount();
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset) {
    stockText()->addSelection(startOffset, endOffset);
}

void TextFieldAccessible::removeSelection(int selectionIndex) {
    stockText()->removeSelection(selectionIndex);
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    stockText()->setSelection(selectionIndex, startOffset, endOffset);
}

int TextFieldAccessible::cursorPosition() const {
    return stockText()->cursorPosition();
}

void TextFieldAccessible::setCursorPosition(int position) {
    stockText()->setCursorPosition(position);
}

QString TextFieldAccessible::text(int startOffset, int endOffset) const {
    return stockText()->text(startOffset, endOffset);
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
    const QString all = text(0, characterCount());
    offset = resolved(offset);
    // Empty text is refused here even for offset 0, which would otherwise count as the end of the
    // text and give 0, 0 instead of -1, -1.
    if (all.isEmpty() || offset < 0 || offset > all.size()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // Past the last character there is no word or sentence: an empty one, where the text ends.
    if (offset == all.size()) {
        *startOffset = *endOffset = offset;
        return {};
    }
    // From the last boundary at or before the offset to the next one after it: a finder always
    // gets there, unlike a search for the boundaries that start or end an item.
    QTextBoundaryFinder finder(type, all);
    finder.setPosition(offset);
    // An offset already on a boundary starts its own item; stepping back from it would return the
    // item before. In "one two", offset 5 steps back to 4 and the item is "two", 4 to 7, while
    // offset 3 stays put and gives the space, 3 to 4.
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // The finder's position is -1 when it found no earlier boundary; the item then starts with the
    // text.
    const qsizetype start = std::max<qsizetype>(0, finder.position());
    qsizetype end = finder.toNextBoundary();
    // With no later boundary the finder returns -1, and the item runs to the end of the text.
    if (end < 0 || end > all.size())
        end = all.size();
    *startOffset = int(start);
    *endOffset = int(end);
    return all.mid(start, end - start);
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

} // namespace

QString TextFieldAccessible::textBeforeOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    // The offsets go in as pointers, so wholeOrNone() reads them after the stock call has written
    // them, whatever order the arguments are evaluated in.
    return wholeOrNone(stockText()->textBeforeOffset(offset, boundaryType, startOffset, endOffset),
                       startOffset, endOffset);
}

QString TextFieldAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    return wholeOrNone(stockText()->textAfterOffset(offset, boundaryType, startOffset, endOffset),
                       startOffset, endOffset);
}

QString TextFieldAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int* startOffset, int* endOffset) const {
    // These two types must be caught before the stock call, whose search may not return. itemAt()
    // already reports a missing item as -1, -1, so its answer needs no wholeOrNone().
    if (boundaryType == QAccessible::WordBoundary)
        return itemAt(offset, QTextBoundaryFinder::Word, startOffset, endOffset);
    if (boundaryType == QAccessible::SentenceBoundary)
        return itemAt(offset, QTextBoundaryFinder::Sentence, startOffset, endOffset);
    return wholeOrNone(stockText()->textAtOffset(offset, boundaryType, startOffset, endOffset),
                       startOffset, endOffset);
}

int TextFieldAccessible::characterCount() const {
    // resolved() takes this as the end of the text and itemAt() reads that far, so it has to agree
    // with what text() returns.
    return stockText()->characterCount();
}

QRect TextFieldAccessible::characterRect(int offset) const {
    return stockText()->characterRect(offset);
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return stockText()->offsetAtPoint(point);
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex) {
    stockText()->scrollToSubstring(startIndex, endIndex);
}

QString TextFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    return stockText()->attributes(offset, startOffset, endOffset);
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
