// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/pane/pane.h"
#include "toolkit/platform/types.h"
#include "toolkit/widgets/menu.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// A window shown with this main window as its owner; it is closed before its owner unloads.
class OwnedWindow {
  public:
    virtual ~OwnedWindow() = default;
    virtual void closeWithOwner() = 0;
    // Saves what closing would save, and stays open.
    virtual void commitWithOwner() = 0;
};

// A button of the standard toolbar: a picture by index, 0 making a separator, and what assistive
// technology calls it, since the button shows no caption.
struct ToolbarButton {
    int picture = 0;
    std::string accessibleName;
};

// The multi-document frame: a menu bar, a pane docked at the top, a standard toolbar docked at
// the bottom and the empty document area between them.
class MainWindow {
  public:
    MainWindow(std::string_view caption, Twips clientWidth, Twips clientHeight);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    std::string caption() const;

    // Menu bar titles and commands, in the order added; hidden menus serve only as popups.
    Menu& addMenu(std::string name, std::string_view caption);
    MenuItem& addCommand(std::string name, std::string_view caption);
    Menu& addHiddenMenu(std::string name, std::string_view caption);

    // The pane spans the full client width; hidden, it gives its height to the document area.
    PicturePane& addTopPane(Twips height);
    // The buttons do nothing.
    void addBottomToolbar(Twips height, const std::vector<ToolbarButton>& buttons);

    // Moves over the empty document area.
    std::function<void(const MouseEvent&)> onMouseMove;
    // Load runs before the window is first shown; Unload when it closes, after its owned windows.
    std::function<void()> onLoad;
    std::function<void()> onUnload;
    // The desktop session asks for what closing would save, without closing: runs after the owned
    // windows' own, and never once the window has unloaded.
    std::function<void()> onCommitData;

    // Loads, then shows the window centred on the screen.
    void show();
    void close();
    // Closes it for the desktop session (a signal): nothing in the close may wait for the user.
    void closeForSession();
    bool isOpen() const;
    // While its close runs (the owned windows' Unload included).
    bool isClosing() const;
    // Whether the close that runs was asked for by the user (the close box, a command), who can
    // answer a question, rather than by the session, which cannot. Also after the session has
    // taken over a close that the user began.
    bool closingByUser() const;
    // Runs the owned windows' onCommitData, then its own.
    void commitData();
    // The Unload of a close that the session asked for tells that something could not be saved.
    void closeUnsaved();
    bool closedUnsaved() const;

    void addOwned(OwnedWindow& window);
    void removeOwned(OwnedWindow& window);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Menu>> menus_;
    std::vector<std::unique_ptr<MenuItem>> commands_;
    std::unique_ptr<PicturePane> pane_; // destroyed before the window that hosts its widget
};

} // namespace tk
