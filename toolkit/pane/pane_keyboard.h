// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"
#include "toolkit/platform/held_key.h"

class QEvent;
class QKeyEvent;
class QShortcut;
class QWidget;

namespace tk {

class IconPress;

// The pane as one tab stop with a roving focus over its visible icons. The focused icon shows
// whatever its gotFocus handler shows; nothing shows until the keyboard is used on the pane, so a
// user who only points never sees a focus frame.
class PaneKeyboard {
  public:
    PaneKeyboard(PicturePane& pane, QWidget& widget, IconPress& press);
    PaneKeyboard(const PaneKeyboard&) = delete;
    PaneKeyboard& operator=(const PaneKeyboard&) = delete;

    // Key and focus events of the pane's widget; true when the event was used up here.
    bool handle(QEvent* event);

    Image* focusIcon() const;
    bool showsFocus() const { return shown_ != nullptr; }
    // Gives the pane the focus and shows it on the icon, as the keyboard would.
    void focusOn(Image& icon);
    // Presses and releases an icon as a left click does, from the event loop, so that a modal
    // dialog opened by its Click does not run inside the caller.
    void pressLater(Image& icon);
    void openContextMenu();
    // Moves the shown focus off an icon that has been hidden, onto the icon it would come back to.
    void leaveHiddenIcon();

  private:
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);
    void show(Image* icon, bool announce = true);
    void announceLater();
    void hide();
    void move(int step, bool toEnd);
    void releaseHeld(bool click);
    void endPress(bool click);

    PicturePane& pane_;
    QWidget& widget_;
    IconPress& press_;
    QShortcut* shiftF10_;
    QShortcut* menuKey_;
    Image* last_ = nullptr;  // the icon the focus was last on
    Image* shown_ = nullptr; // the icon showing the focus now
    Image* held_ = nullptr;  // pressed by Space or Enter until the key comes up
    HeldKey heldKey_;
    // The focus left with the window or for a popup and shows again when it comes back.
    bool restore_ = false;
};

} // namespace tk
