#pragma once

#include "toolkit/modal.h"
#include "toolkit/version.h"

#include <memory>
#include <string>

namespace tk {

// The one application object: event loop, title, version and the modal host.
class Application {
  public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& instance();

    static constexpr const char* Title = "Tessavine";
    static constexpr int VersionMajor = version::Major;
    static constexpr int VersionMinor = version::Minor;

    ModalHost& modal() { return *modal_; }
    // Replaces the host; pass null to go back to the desktop's dialogs.
    void setModalHost(ModalHost* host) { modal_ = host ? host : &desktop_; }

    // A message box titled with the application title.
    void msgBox(const std::string& text, int style) { modal_->messageBox(text, style, Title); }

    int run();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    DesktopModalHost desktop_;
    ModalHost* modal_ = &desktop_;
};

} // namespace tk
