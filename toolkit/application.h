// SPDX-License-Identifier: MIT
#pragma once

// The toolkit's front door: the one application object, which puts the rooms together. No room of
// the toolkit includes this header; the program's rooms (main, app) and its tests do.

#include "toolkit/platform/identity.h"
#include "toolkit/platform/modal.h"

#include "report/report.h"

#include <memory>
#include <string>

namespace tk {

class MainWindow;

// The one application object: event loop, title, version and the modal host.
class Application {
  public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();
    // The application, or null before it is created and after it is gone.
    static Application* current();

    static constexpr const char* Title = ProgramTitle;
    static constexpr int VersionMajor = identity::VersionMajor;
    static constexpr int VersionMinor = identity::VersionMinor;

    // What handlers changed on the panes is repainted first, so that it shows while the dialog is
    // up.
    ModalHost& modal();
    // Replaces the host; pass null to go back to the desktop's dialogs.
    void setModalHost(ModalHost* host);

    // A message box titled with the application title.
    void msgBox(const std::string& text, int style) { modal().messageBox(text, style, Title); }
    // A question titled with the application title; see ModalHost::ask.
    std::size_t ask(const std::string& text, int style, const std::vector<std::string>& choices) {
        return modal().ask(text, style, choices, Title);
    }

    // The program's main window. Message boxes and popups are anchored to it, and the end of the
    // desktop session goes through it: SIGTERM, SIGINT and SIGHUP close it as its close box does
    // (its owned windows first, then its Unload) and run() then returns 0, or 3 when that close
    // could not save (MainWindow::closeUnsaved); the session manager's request to save runs
    // commitData().
    void setMainWindow(MainWindow& window);
    // Saves what closing the main window would save, and closes nothing.
    void commitData();

    int run();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tk
