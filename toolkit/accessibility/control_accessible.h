// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

namespace tk {

class PressableWidget;

// A picture box or a label that can stand for a button, such as a palette swatch: then a push
// button that can be pressed, otherwise a picture or static text.
class ControlAccessible : public QAccessibleWidget {
  public:
    ControlAccessible(QWidget* widget, PressableWidget& pressable);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

  private:
    PressableWidget& pressable_;
};

} // namespace tk
