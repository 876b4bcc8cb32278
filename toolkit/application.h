#pragma once

#include "toolkit/modal.h"
#include "toolkit/identity.h"

#include <memory>
#include <string>

namespace tk {

class RepaintBatch;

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

    static constexpr const char* Title = "Tessavine";
    static constexpr int VersionMajor = identity::VersionMajor;
    static constexpr int VersionMinor = identity::VersionMinor;

    // What handlers changed on the panes is repainted first, so that it shows while the dialog is
    // up.
    ModalHost& modal();
    // Replaces the host; pass null to go back to the desktop's dialogs.
    void setModalHost(ModalHost* host) { modal_ = host ? host : &desktop_; }

    // A message box titled with the application title.
    void msgBox(const std::string& text, int style) { modal().messageBox(text, style, Title); }

    int run();

    struct Impl;

  private:
    friend class RepaintBatch;
    std::unique_ptr<Impl> impl_;
    DesktopModalHost desktop_;
    ModalHost* modal_ = &desktop_;
    RepaintBatch* openBatches_ = nullptr; // innermost first
};

} // namespace tk
