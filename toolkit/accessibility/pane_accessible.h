// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"

#include <QAccessibleWidget>

#include <map>
#include <vector>

namespace tk {

class ElementAccessible;

// Assistive technology's view of a pane: a tool bar whose children are the visible icons and
// labels, left to right. It tells assistive technology when they move, change picture, appear or
// go, so that what a screen reader reads is never stale.
class PaneAccessible : public QAccessibleWidget, public PaneListener {
  public:
    PaneAccessible(QWidget* widget, PicturePane& pane);
    ~PaneAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessible::State state() const override;

    QAccessibleInterface* interfaceOf(Element& element) const;
    // Compares the elements with what was last announced and sends an event for each change. The
    // pane calls these only while assistive technology listens.
    void changed() override;
    void focusMoved(Element& element) override;

  private:
    struct Seen {
        bool shown = false;
        QRect rect;
        int picture = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen seenNow(const Element& element) const;

    PicturePane& pane_;
    std::vector<Seen> seen_;
    mutable std::map<const Element*, QAccessible::Id> children_;
};

} // namespace tk
