// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/platform/types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class Menu;

// A menu entry; "&" in a caption marks its access key, a caption of "-" makes a separator.
class MenuItem {
  public:
    MenuItem(std::string name, std::string_view caption);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& name() const { return name_; }
    std::string caption() const;
    void setCaption(std::string_view caption);
    bool checked() const;
    void setChecked(bool checked);
    bool visible() const;
    void setVisible(bool visible);
    bool isSeparator() const;

    // Runs when the item is chosen, from the menu bar or a popup.
    std::function<void()> onClick;
    // Chooses the item as a user would.
    void trigger();

    struct Impl;
    Impl& impl() { return *impl_; }

  protected:
    std::unique_ptr<Impl> impl_;

  private:
    std::string name_;
};

// A menu of items and submenus; as an item of its parent it has a caption and visibility too.
class Menu : public MenuItem {
  public:
    Menu(std::string name, std::string_view caption);
    ~Menu() override;

    MenuItem& addItem(std::string name, std::string_view caption, bool checked = false);
    Menu& addSubmenu(std::string name, std::string_view caption);
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }

    // Shows the items as a popup at the pointer, either button choosing; the chosen item's Click
    // runs before this returns.
    void popup();
    // The same with the popup's top-left corner at a point on the screen.
    void popup(ScreenPoint at);

    struct MenuImpl;
    MenuImpl& menuImpl() { return *menuImpl_; }

  private:
    std::unique_ptr<MenuImpl> menuImpl_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

} // namespace tk
