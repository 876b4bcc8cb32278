// SPDX-License-Identifier: MIT
#include "main/mdi_form1.h"

#include "main/strip_table.h"
#include "toolkit/application.h"

#include <string_view>

namespace {

// Builds the main window from the inside out: the window makes the top pane, the strip fills that
// pane, and the element references, menus and frame array are taken from what those calls return.
// The constructor body then routes window, mouse and menu events to member functions. Those
// handlers keep little state of their own; they read and change the strip and the menu items
// directly, so the widgets themselves hold what is currently shown.
constexpr float ClientWidth = 8895;
constexpr float ClientHeight = 7065;
constexpr float Toolbar1Height = 360;

} // namespace

// Every element and menu item is kept as building it handed it back. The menu tree reads as the
// user sees it, each item indented under its menu; the members are declared in this order.
// clang-format off
MDIForm1::MDIForm1()
    : window(tk::Application::Title, ClientWidth, ClientHeight),
      Picture1(window.addTopPane(strip::Height)),
      strip_(Picture1),
      Image1(strip_.get<"Image1">()), Image2(strip_.get<"Image2">()),
      Image3(strip_.get<"Image3">()), Image4(strip_.get<"Image4">()),
      Image5(strip_.get<"Image5">()), Image6(strip_.get<"Image6">()),
      Image7(strip_.get<"Image7">()), Image8(strip_.get<"Image8">()),
      Shape1(strip_.get<"Shape1">()), Shape2(strip_.get<"Shape2">()),
      Line3(strip_.get<"Line3">()), Line8(strip_.get<"Line8">()),
      Label1(strip_.get<"Label1">()),

      mnuFile(window.addMenu("mnuFile", "&File")),
        mnuOpen(mnuFile.addItem("mnuOpen", "Open")),
        mnuNew(mnuFile.addItem("mnuNew", "&New")),
        mnuSave(mnuFile.addItem("mnuSave", "&Save")),
        mnuPrint(mnuFile.addItem("mnuPrint", "Print")),
        Sep1(mnuFile.addItem("Sep1", "-")),
        mnuExit(mnuFile.addItem("mnuExit", "Exit")),
      mnuView(window.addMenu("mnuView", "View")),
        mnuHideToolbar(mnuView.addItem("mnuHideToolbar", "&Hide Toolbar", true)),
      mnuEditToolbar1(window.addHiddenMenu("mnuEditToolbar1", "EditToolbar1")),
        mnuEditToolbar(mnuEditToolbar1.addItem("mnuEditToolbar", "&Customize Toolbar")),
        mnuRemoveIconToolbar(
            mnuEditToolbar1.addSubmenu("mnuRemoveIconToolbar", "Remove Icon Toolbar")),
          mnuOpenIcon(mnuRemoveIconToolbar.addItem("mnuOpenIcon", "Open Icon", true)),
          mnuNewIcon(mnuRemoveIconToolbar.addItem("mnuNewIcon", "New Icon", true)),
          mnuSaveIcon(mnuRemoveIconToolbar.addItem("mnuSaveIcon", "Save Icon", true)),
        Sep2(mnuEditToolbar1.addItem("Sep2", "-")),
        mnuRestoreToolbar(mnuEditToolbar1.addItem("mnuRestoreToolbar", "&Restore Toolbar")),
      mnuPaletColor(window.addCommand("mnuPaletColor", "&Palet Color")),
      mnuAbout(window.addCommand("mnuAbout", "&About")),

      shape5_(frames()) {
    // clang-format on
    Picture1.setAccessibleName("Toolbar");
    window.addBottomToolbar(Toolbar1Height,
                            {{1, "Cut"}, {2, "Copy"}, {3, "Paste"}, {0, ""}, {4, "Print"}});

    // The handlers capture this, which stays valid because the class can be neither copied nor
    // moved.
    window.onLoad = [this] { MDIForm1_Load(); };
    window.onUnload = [this] { MDIForm1_Unload(); };
    window.onCommitData = [this] { MDIForm1_CommitData(); };
    window.onMouseMove = [this](const tk::MouseEvent&) { MDIForm1_MouseMove(); };
    Picture1.events.mouseDown = [this](const tk::MouseEvent& e) { Picture1_MouseDown(e.button); };
    Picture1.events.mouseMove = [this](const tk::MouseEvent&) { Picture1_MouseMove(); };
    Label1.events.mouseDown = [this](const tk::MouseEvent& e) { Label1_MouseDown(e.button); };
    Picture1.onContextMenu = [this](tk::ScreenPoint at) { Picture1_ContextMenu(at); };
    Image4.events.click = [this] { Image4_Click(); };
    // Needs shape5_ filled, since it looks up each icon's frame through Shape5. It sets no click
    // handler, so the one given to Image4 above stays in place.
    connectFeedback();

    mnuHideToolbar.onClick = [this] { mnuHideToolbar_Click(); };
    mnuAbout.onClick = [this] { mnuAbout_Click(); };
    // Both items run the same toggle, which chooses the layout from where Image4 stands, not from
    // which item was clicked.
    mnuOpenIcon.onClick = [this] { ToggleFirstIcon(); };
    mnuRestoreToolbar.onClick = [this] { ToggleFirstIcon(); };
}

std::array<tk::Shape*, MDIForm1::FrameCount> MDIForm1::frames() const {
    std::array<tk::Shape*, FrameCount> frames{};
    for (int k = 0; k < FrameCount; ++k)
        frames[std::size_t(k)] = &strip_.as<tk::Shape>(strip::frameRow(k));
    return frames;
}

tk::Shape& MDIForm1::Shape5(int index) const {
    // A negative index turns into a huge size_t, so the one bounds check in at() covers both ends:
    // -1 throws just as FrameCount does.
    return *shape5_.at(static_cast<std::size_t>(index));
}

// Shared by the bare strip and Label1, so a right press on either opens the same menu; other
// buttons do nothing.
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
    // The pane's real visibility decides, not the check mark, so a click always reverses what the
    // user sees.
    if (!Picture1.visible()) {
        mnuHideToolbar.setChecked(true);
        mnuHideToolbar.setCaption("Hide Toolbar");
    } else {
        mnuHideToolbar.setChecked(false);
        mnuHideToolbar.setCaption("Show Toolbar");
    }
    // Reads back the mark set just above. With the strip shown, a click clears the mark, captions
    // the item "Show Toolbar" and passes false here, hiding the pane.
    Picture1.setVisible(mnuHideToolbar.checked());
}

// Static because it uses only the application's constants and fixed text, so it can be called
// without a window.
std::string MDIForm1::aboutText() {
    const std::string lines[] = {
        std::string(tk::Application::Title) + " version " +
            std::to_string(tk::Application::VersionMajor) + "." +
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
        // The break goes before every line but the first, so the text has none at its end. This
        // relies on the first line not being empty.
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

void MDIForm1::mnuAbout_Click() {
    tk::Application::instance().msgBox(aboutText(), tk::MsgBoxStyle::Information);
}
