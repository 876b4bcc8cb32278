// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleTextInterface>
#include <QString>

#include <functional>

namespace tk {

// The text queries of text that is only shown: its characters, words and sentences, one line of
// one look, no cursor and nothing selected. Offsets count characters, as assistive technology
// means them.
class StaticText : public QAccessibleTextInterface {
  public:
    explicit StaticText(std::function<QString()> text) : text_(std::move(text)) {}

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    std::function<QString()> text_;
};

} // namespace tk
