// SPDX-License-Identifier: MIT
#include "toolkit/widgets/menu.h"

#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_menu.h"

#include <QTimer>
#include <QWindow>

namespace tk {

MenuItem::MenuItem(std::string name, std::string_view caption)
    : impl_(std::make_unique<Impl>()), name_(std::move(name)) {
    impl_->caption = std::string(caption);
}

MenuItem::~MenuItem() = default;

void MenuItem::Impl::bind(MenuItem& item, QAction* boundAction) {
    action = boundAction;
    // A separator is only a line: some styles would draw its caption too.
    action->setSeparator(caption == "-");
    action->setText(action->isSeparator() ? QString() : toQString(caption));
    action->setMenuRole(QAction::NoRole);
    // A check mark is shown only while set, and choosing an item never flips it by itself.
    QObject::connect(action, &QAction::triggered, action, [this, &item] {
        action->setChecked(checked);
        if (item.onClick)
            item.onClick();
    });
}

std::string MenuItem::caption() const {
    return impl_->caption;
}

void MenuItem::setCaption(std::string_view caption) {
    impl_->caption = std::string(caption);
    impl_->action->setText(toQString(caption));
}

bool MenuItem::checked() const {
    return impl_->checked;
}

void MenuItem::setChecked(bool checked) {
    impl_->checked = checked;
    if (checked)
        impl_->action->setCheckable(true);
    impl_->action->setChecked(checked);
    if (!checked)
        impl_->action->setCheckable(false);
}

bool MenuItem::visible() const {
    return impl_->action->isVisible();
}

void MenuItem::setVisible(bool visible) {
    impl_->action->setVisible(visible);
}

bool MenuItem::isSeparator() const {
    return impl_->action->isSeparator();
}

void MenuItem::trigger() {
    if (!isSeparator() && impl_->action->isEnabled())
        impl_->action->trigger();
}

Menu::Menu(std::string name, std::string_view caption)
    : MenuItem(std::move(name), caption), menuImpl_(std::make_unique<MenuImpl>()) {
    menuImpl_->menu.setTitle(toQString(caption));
    answerLatinAccessKeys(menuImpl_->menu);
    impl_->bind(*this, menuImpl_->menu.menuAction());
}

Menu::~Menu() = default;

MenuItem& Menu::addItem(std::string name, std::string_view caption, bool checked) {
    auto item = std::make_unique<MenuItem>(std::move(name), caption);
    item->impl().owned = std::make_unique<QAction>();
    item->impl().bind(*item, item->impl().owned.get());
    item->setChecked(checked);
    menuImpl_->menu.addAction(item->impl().action);
    items_.push_back(std::move(item));
    return *items_.back();
}

Menu& Menu::addSubmenu(std::string name, std::string_view caption) {
    auto submenu = std::make_unique<Menu>(std::move(name), caption);
    menuImpl_->menu.addMenu(&submenu->menuImpl().menu);
    Menu& ref = *submenu;
    items_.push_back(std::move(submenu));
    return ref;
}

void Menu::popup() {
    Session::current()->modal().popupMenu(*this);
}

void Menu::popup(ScreenPoint at) {
    Session::current()->modal().popupMenuAt(*this, at);
}

namespace {

// Selects a menu's first item once its window has taken the keyboard focus from the window under
// it: the focus moving tells assistive technology that the window under the menu is active, and
// an item selected before that would be spoken and then drowned out by that window's name.
class FirstItemOnFocus : public QObject {
  public:
    explicit FirstItemOnFocus(QMenu& menu) : QObject(&menu), menu_(menu) {
        menu.winId();
        menu.windowHandle()->installEventFilter(this);
        connect(&menu, &QMenu::aboutToHide, this, &QObject::deleteLater);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, [this] { selectFirst(); });
        return false;
    }

  private:
    void selectFirst() {
        if (!menu_.isVisible() || menu_.activeAction())
            return;
        for (QAction* action : menu_.actions())
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                menu_.setActiveAction(action);
                break;
            }
        deleteLater();
    }

    QMenu& menu_;
};

} // namespace

void selectFirstItemOnceShown(QMenu& menu) {
    new FirstItemOnFocus(menu); // owned by the menu, gone once it has chosen or the menu closes
}

QMenu* qmenuOf(Menu& menu) {
    return &menu.menuImpl().menu;
}

QAction* qactionOf(MenuItem& item) {
    return item.impl().action;
}

} // namespace tk
