// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/accessibility/static_text.h"
#include "toolkit/pane/pane.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

namespace tk {

// One element of a pane for assistive technology: an icon is a push button that can be pressed
// and focused, a label is static text named by its caption, whose text can be read as any shown
// text can.
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    ElementAccessible(QWidget* paneWidget, PicturePane& pane, Element& element);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

  private:
    bool isIcon() const { return element_.asIcon() != nullptr; }

    QPointer<QWidget> paneWidget_;
    PicturePane& pane_;
    Element& element_;
    StaticText caption_;
};

} // namespace tk
