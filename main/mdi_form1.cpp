// SPDX-License-Identifier: MIT
#include "main/mdi_form1.h"

#include "main/strip_table.h"
#include "toolkit/platform/application.h"

#include <string_view>

namespace {

constexpr float ClientWidth = 8895;
constexpr float ClientHeight = 7065;
constexpr float Toolbar1Height = 360;

tk::PicturePane& buildPicture1(tk::MainWindow& window) {
    tk::PicturePane& pane = window.addTopPane(strip::Height);
    pane.setAccessibleName("Toolbar");
    buildStrip(pane);
    return pane;
}

// The whole menu tree, as the user sees it; returns the first menu.
tk::Menu& buildMenuTree(tk::MainWindow& window) {
    tk::Menu& file = window.addMenu("mnuFile", "&File");
    file.addItem("mnuOpen", "Open");
    file.addItem("mnuNew", "&New");
    file.addItem("mnuSave", "&Save");
    file.addItem("mnuPrint", "Print");
    file.addItem("Sep1", "-");
    file.addItem("mnuExit", "Exit");

    tk::Menu& view = window.addMenu("mnuView", "View");
    view.addItem("mnuHideToolbar", "&Hide Toolbar", true);

    tk::Menu& editToolbar = window.addHiddenMenu("mnuEditToolbar1", "EditToolbar1");
    editToolbar.addItem("mnuEditToolbar", "&Customize Toolbar");
    tk::Menu& removeIcon = editToolbar.addSubmenu("mnuRemoveIconToolbar", "Remove Icon Toolbar");
    removeIcon.addItem("mnuOpenIcon", "Open Icon", true);
    removeIcon.addItem("mnuNewIcon", "New Icon", true);
    removeIcon.addItem("mnuSaveIcon", "Save Icon", true);
    editToolbar.addItem("Sep2", "-");
    editToolbar.addItem("mnuRestoreToolbar", "&Restore Toolbar");

    window.addCommand("mnuPaletColor", "&Palet Color");
    window.addCommand("mnuAbout", "&About");
    return file;
}

tk::MenuItem& item(tk::MainWindow& window, std::string_view name) {
    return *window.findMenuItem(name);
}
tk::Menu& menu(tk::MainWindow& window, std::string_view name) {
    return dynamic_cast<tk::Menu&>(item(window, name));
}
template <typename T> T& element(tk::PicturePane& pane, std::string_view name) {
    return static_cast<T&>(*pane.find(name));
}

} // namespace

MDIForm1::MDIForm1()
    : window(tk::Application::Title, ClientWidth, ClientHeight), Picture1(buildPicture1(window)),
      Image1(element<tk::Image>(Picture1, "Image1")),
      Image2(element<tk::Image>(Picture1, "Image2")),
      Image3(element<tk::Image>(Picture1, "Image3")),
      Image4(element<tk::Image>(Picture1, "Image4")),
      Image5(element<tk::Image>(Picture1, "Image5")),
      Image6(element<tk::Image>(Picture1, "Image6")),
      Image7(element<tk::Image>(Picture1, "Image7")),
      Image8(element<tk::Image>(Picture1, "Image8")),
      Shape1(element<tk::Shape>(Picture1, "Shape1")),
      Shape2(element<tk::Shape>(Picture1, "Shape2")), Line3(element<tk::Line>(Picture1, "Line3")),
      Line8(element<tk::Line>(Picture1, "Line8")), Label1(element<tk::Label>(Picture1, "Label1")),
      mnuFile(buildMenuTree(window)), mnuView(menu(window, "mnuView")),
      mnuEditToolbar1(menu(window, "mnuEditToolbar1")),
      mnuRemoveIconToolbar(menu(window, "mnuRemoveIconToolbar")), mnuOpen(item(window, "mnuOpen")),
      mnuNew(item(window, "mnuNew")), mnuSave(item(window, "mnuSave")),
      mnuPrint(item(window, "mnuPrint")), mnuExit(item(window, "mnuExit")),
      mnuHideToolbar(item(window, "mnuHideToolbar")),
      mnuEditToolbar(item(window, "mnuEditToolbar")), mnuOpenIcon(item(window, "mnuOpenIcon")),
      mnuNewIcon(item(window, "mnuNewIcon")), mnuSaveIcon(item(window, "mnuSaveIcon")),
      mnuRestoreToolbar(item(window, "mnuRestoreToolbar")),
      mnuPaletColor(item(window, "mnuPaletColor")), mnuAbout(item(window, "mnuAbout")) {
    for (std::size_t i = 0; i < shape5_.size(); ++i)
        shape5_[i] = &static_cast<tk::Shape&>(*Picture1.elements()[strip::frameRow(int(i))]);
    window.addBottomToolbar(Toolbar1Height,
                            {{1, "Cut"}, {2, "Copy"}, {3, "Paste"}, {0, ""}, {4, "Print"}});

    window.onLoad = [this] { MDIForm1_Load(); };
    window.onUnload = [this] { MDIForm1_Unload(); };
    window.onCommitData = [this] { MDIForm1_CommitData(); };
    window.onMouseMove = [this](const tk::MouseEvent&) { MDIForm1_MouseMove(); };
    Picture1.events.mouseDown = [this](const tk::MouseEvent& e) { Picture1_MouseDown(e.button); };
    Picture1.events.mouseMove = [this](const tk::MouseEvent&) { Picture1_MouseMove(); };
    Label1.events.mouseDown = [this](const tk::MouseEvent& e) { Label1_MouseDown(e.button); };
    Picture1.onContextMenu = [this](tk::ScreenPoint at) { Picture1_ContextMenu(at); };
    Image4.events.click = [this] { Image4_Click(); };
    connectFeedback();

    mnuHideToolbar.onClick = [this] { mnuHideToolbar_Click(); };
    mnuAbout.onClick = [this] { mnuAbout_Click(); };
    mnuOpenIcon.onClick = [this] { ToggleFirstIcon(); };
    mnuRestoreToolbar.onClick = [this] { ToggleFirstIcon(); };
}

tk::Shape& MDIForm1::Shape5(int index) const {
    return *shape5_.at(static_cast<std::size_t>(index));
}

void MDIForm1::showStripPopup(int button) {
    if (button != tk::Button::Right)
        return;
    mnuEditToolbar1.popup();
}

// Shift+F10 or the Menu key: the same popup as a right press, where the keyboard's focus is.
void MDIForm1::Picture1_ContextMenu(tk::ScreenPoint at) {
    mnuEditToolbar1.popup(at);
}

void MDIForm1::Picture1_MouseDown(int button) {
    showStripPopup(button);
}

void MDIForm1::Label1_MouseDown(int button) {
    showStripPopup(button);
}

void MDIForm1::mnuHideToolbar_Click() {
    if (!Picture1.visible()) {
        mnuHideToolbar.setChecked(true);
        mnuHideToolbar.setCaption("Hide Toolbar");
    } else {
        mnuHideToolbar.setChecked(false);
        mnuHideToolbar.setCaption("Show Toolbar");
    }
    Picture1.setVisible(mnuHideToolbar.checked());
}

std::string MDIForm1::aboutText() {
    const std::string lines[] = {
        "Tessavine version " + std::to_string(tk::Application::VersionMajor) + "." +
            std::to_string(tk::Application::VersionMinor),
        std::string(56, '*'),
        "Демонстрация того, как можно обойтись",
        "без всяких API дабы не грузить свою прогу",
        "Written by the Tessavine developers.",
        "Every picture drawn by hand, pixel by pixel, for this program.",
        "Thanks to everyone who tried it and told us what they saw.",
    };
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

void MDIForm1::mnuAbout_Click() {
    tk::Application::instance().msgBox(aboutText(), tk::MsgBoxStyle::Information);
}
