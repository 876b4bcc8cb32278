// SPDX-License-Identifier: MIT
#pragma once

// The Qt widgets behind windows and controls, for the toolkit itself and for tests that drive
// real widgets. Program code outside toolkit/ never includes this header.

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/window.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tk {

// A widget can go before its control when its owner's widget is destroyed first; hence QPointer.
struct Container::Area {
    QPointer<QWidget> widget;
};

struct Control::Impl {
    QPointer<QWidget> widget;
};

// A control's widget that assistive technology may see as a button, pressed as a click.
class PressableWidget {
  public:
    virtual bool actsAsButton() const = 0;
    virtual void press() = 0;
    // Whether a press would still do anything.
    virtual bool available() const { return true; }
    // Of a group in which one is chosen, whether this one is; nothing outside such a group.
    virtual std::optional<bool> chosen() const { return std::nullopt; }
    // Whether the focus came to it from another of its group, so that the group it is labelled
    // by is not said again.
    virtual bool focusMovedWithinGroup() const { return false; }

  protected:
    ~PressableWidget() = default;
};

// The top-level widget of a dialog Window.
bool isDialogWindow(const QObject* object);

QWidget* widgetOf(Window& window);
QWidget* widgetOf(Control& control);

} // namespace tk
