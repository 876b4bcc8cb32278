// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleInterface>
#include <QTextBoundaryFinder>

namespace tk {

// Offsets as assistive technology counts them, in characters, from UTF-16 units as Qt counts
// them (a character outside the Basic Multilingual Plane takes two); negative ones stay as they
// are, and offsets past the end keep their distance from it.
int toCharacters(const QString& text, int units);
int toUnits(const QString& text, int characters);

// A text field (a line edit or a spin box) as Qt describes it, with its faults mended: Qt 6.4's
// search for the word or sentence at an offset never returns at the end of the text, which a
// screen reader asks for after End, nor in a text that starts with no word, such as "#ff0000";
// its offsets count UTF-16 units, not characters; and it answers every attribute query with an
// empty run, at which a screen reader ends the line it reads. Everything else is Qt's own answer.
class TextFieldAccessible : public QAccessibleInterface,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
  public:
    // Takes over `stock`, Qt's registered description of the same widget, and ends it with itself.
    explicit TextFieldAccessible(QAccessibleInterface* stock);
    ~TextFieldAccessible() override;
    TextFieldAccessible(const TextFieldAccessible&) = delete;
    TextFieldAccessible& operator=(const TextFieldAccessible&) = delete;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QAccessibleTextInterface* stockText() const { return stock_->textInterface(); }
    QAccessibleEditableTextInterface* stockEditable() const {
        return stock_->editableTextInterface();
    }
    // The whole text, and an offset of ours (-2 the cursor, -1 the end) as Qt counts it.
    QString stockAll() const;
    int stockOffset(const QString& all, int offset) const;
    // Qt's item with its offsets counted in characters; no item is -1, -1.
    static QString inCharacters(const QString& all, QString item, int* startOffset, int* endOffset);
    // The offset a query means: -2 the cursor, -1 the end, as assistive technology passes them.
    int resolved(int offset) const;
    // The word or sentence at an offset, found here: Qt's search for it may never end.
    QString itemAt(int offset, QTextBoundaryFinder::BoundaryType type, int* startOffset,
                   int* endOffset) const;

    QAccessibleInterface* stock_;
};

// Qt's description of a text field, made and taken over; null for widgets that are not one.
QAccessibleInterface* textFieldAccessibleFor(QObject* object);

} // namespace tk
