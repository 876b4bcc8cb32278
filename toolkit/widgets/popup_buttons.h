// SPDX-License-Identifier: MIT
#pragma once

// Which mouse buttons choose in a popup menu, for the toolkit itself.

#include <QObject>
#include <QPointer>

#include <vector>

class QMenu;

namespace tk {

// While it lives, a popup menu and its submenus are chosen from with the left or the right
// button only: a middle press, release or double-click over them is dropped, so the menu stays
// open as if nothing had happened. Over anything else a middle press still closes the menu, as
// any press outside a popup does.
class PopupButtons : public QObject {
  public:
    explicit PopupButtons(QMenu& menu);
    ~PopupButtons() override;
    PopupButtons(const PopupButtons&) = delete;
    PopupButtons& operator=(const PopupButtons&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(QMenu& menu);
    std::vector<QPointer<QMenu>> menus_;
};

} // namespace tk
