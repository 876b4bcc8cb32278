// SPDX-License-Identifier: MIT
#pragma once

#include "main/strip.h"
#include "toolkit/pane/pane.h"
#include "toolkit/platform/picture_list.h"
#include "toolkit/widgets/main_window.h"
#include "toolkit/widgets/menu.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class SettingsStore;

// The main window: the hand-built strip along the top, the menu tree with the strip's popup, and
// the standard toolbar along the bottom. The dialogs hook their handlers into the items and events
// exposed here.
class MDIForm1 {
  public:
    MDIForm1();
    MDIForm1(const MDIForm1&) = delete;
    MDIForm1& operator=(const MDIForm1&) = delete;

    // Loads the saved positions, then shows the window centred on the screen.
    void show() { window.show(); }

    tk::MainWindow window;
    tk::PictureList ImageList1;

    // Each element and menu item is kept as building the strip or its menu handed it back.
    tk::PicturePane& Picture1;

  private:
    Strip strip_;

  public:
    tk::Image &Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8;
    tk::Shape &Shape1, &Shape2;
    tk::Line &Line3, &Line8;
    tk::Label& Label1;
    // The highlight frames by index, 0 to FrameCount - 1; any other index throws std::out_of_range.
    tk::Shape& Shape5(int index) const;
    static constexpr int FrameCount = strip::FrameCount;
    // Shape5(0) up to this count are the frames of the first icon group.
    static constexpr int FirstGroupFrames = strip::FirstGroupFrames;

    // The menu tree in the order it is built, which the constructor follows.
    tk::Menu& mnuFile;
    tk::MenuItem &mnuOpen, &mnuNew, &mnuSave, &mnuPrint, &Sep1, &mnuExit;
    tk::Menu& mnuView;
    tk::MenuItem& mnuHideToolbar;
    tk::Menu& mnuEditToolbar1;
    tk::MenuItem& mnuEditToolbar;
    tk::Menu& mnuRemoveIconToolbar;
    tk::MenuItem &mnuOpenIcon, &mnuNewIcon, &mnuSaveIcon, &Sep2, &mnuRestoreToolbar;
    tk::MenuItem &mnuPaletColor, &mnuAbout;

    void HideAllHighlights();
    // True when frame `frame` is the one highlight frame shown.
    bool onlyHighlight(int frame) const;
    bool IsFirstIconRemoved() const;
    void ApplyIconPresentLayout();
    void ApplyIconRemovedLayout();
    void ToggleFirstIcon();

    // The About box's text, built afresh each time.
    static std::string aboutText();

    // A save that failed in a window closed with this one, offered again with this window's own
    // when the user closes it. Only while the window is closing.
    void saveAgainAtClose(std::shared_ptr<SettingsStore> store);

  private:
    void MDIForm1_Load();
    void MDIForm1_Unload();
    void MDIForm1_CommitData();
    void writePositions(SettingsStore& store);
    void offerToSaveAgain();
    void MDIForm1_MouseMove();
    void Picture1_MouseDown(int button);
    void Picture1_ContextMenu(tk::ScreenPoint at);
    void Picture1_MouseMove();
    void Label1_MouseDown(int button);
    void Image4_Click();
    void mnuHideToolbar_Click();
    void mnuAbout_Click();

    std::array<tk::Shape*, FrameCount> frames() const;
    void connectFeedback();
    void showStripPopup(int button);
    void applyLayout(bool removed);

    const std::array<tk::Shape*, FrameCount> shape5_; // by index: hover handlers run on every move
    std::vector<std::shared_ptr<SettingsStore>> unsaved_; // failed saves of the close under way
};
