// SPDX-License-Identifier: MIT
#include "toolkit/accessibility/static_text.h"

#include "toolkit/accessibility/text_field_accessible.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <utility>

namespace tk {

namespace {

// An item of text, from its first UTF-16 unit to past its last.
using Span = std::pair<qsizetype, qsizetype>;

// The item of a kind around a unit offset inside the text, from the last boundary at or before it
// to the next one after it.
Span itemAround(const QString& all, qsizetype at, QAccessible::TextBoundaryType type) {
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::NoBoundary)
        return {0, all.size()};
    const auto finderType = type == QAccessible::WordBoundary       ? QTextBoundaryFinder::Word
                            : type == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                                    : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finderType, all);
    finder.setPosition(at);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype start = std::max<qsizetype>(0, finder.position());
    qsizetype end = finder.toNextBoundary();
    if (end <= start || end > all.size())
        end = all.size();
    return {start, end};
}

QString answer(const QString& all, std::optional<Span> item, int* startOffset, int* endOffset) {
    if (!item) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = toCharacters(all, int(item->first));
    *endOffset = toCharacters(all, int(item->second));
    return all.mid(item->first, item->second - item->first);
}

// The unit offset that a character offset means: -1 the end, -2 the cursor at the start; none
// outside the text.
std::optional<qsizetype> unitAt(const QString& all, int offset) {
    if (offset == -1)
        return all.size();
    if (offset == -2)
        return 0;
    if (offset < 0)
        return std::nullopt;
    const int units = toUnits(all, offset);
    if (units > all.size())
        return std::nullopt;
    return units;
}

} // namespace

void StaticText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

QString StaticText::text(int startOffset, int endOffset) const {
    const QString all = text_();
    const int start = std::clamp(toUnits(all, std::max(0, startOffset)), 0, int(all.size()));
    const int end = endOffset < 0 ? int(all.size())
                                  : std::clamp(toUnits(all, endOffset), start, int(all.size()));
    return all.mid(start, end - start);
}

int StaticText::characterCount() const {
    const QString all = text_();
    return toCharacters(all, int(all.size()));
}

QString StaticText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                 int* startOffset, int* endOffset) const {
    const QString all = text_();
    const std::optional<qsizetype> at = unitAt(all, offset);
    if (!at || all.isEmpty())
        return answer(all, std::nullopt, startOffset, endOffset);
    // Past the last character there is no item: an empty one, where the text ends.
    if (*at == all.size() && boundaryType != QAccessible::LineBoundary &&
        boundaryType != QAccessible::ParagraphBoundary && boundaryType != QAccessible::NoBoundary)
        return answer(all, Span{*at, *at}, startOffset, endOffset);
    return answer(all, itemAround(all, std::min(*at, all.size() - 1), boundaryType), startOffset,
                  endOffset);
}

QString StaticText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
    const QString all = text_();
    const std::optional<qsizetype> at = unitAt(all, offset);
    if (!at || all.isEmpty())
        return answer(all, std::nullopt, startOffset, endOffset);
    // The item that ends where the one at the offset starts.
    const qsizetype start =
        *at == all.size() ? all.size() : itemAround(all, *at, boundaryType).first;
    if (start == 0)
        return answer(all, std::nullopt, startOffset, endOffset);
    return answer(all, itemAround(all, start - 1, boundaryType), startOffset, endOffset);
}

QString StaticText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                    int* startOffset, int* endOffset) const {
    const QString all = text_();
    const std::optional<qsizetype> at = unitAt(all, offset);
    if (!at || *at >= all.size())
        return answer(all, std::nullopt, startOffset, endOffset);
    // The item that starts where the one at the offset ends.
    const qsizetype end = itemAround(all, *at, boundaryType).second;
    if (end >= all.size())
        return answer(all, std::nullopt, startOffset, endOffset);
    return answer(all, itemAround(all, end, boundaryType), startOffset, endOffset);
}

QString StaticText::attributes(int offset, int* startOffset, int* endOffset) const {
    const QString all = text_();
    if (!unitAt(all, offset)) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = toCharacters(all, int(all.size()));
    return {};
}

} // namespace tk
