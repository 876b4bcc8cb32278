// SPDX-License-Identifier: MIT
#include "toolkit/application.h"

#include "toolkit/accessibility/accessibility.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/platform/session.h"
#include "toolkit/widgets/desktop_modal_host.h"
#include "toolkit/widgets/main_window.h"

namespace tk {

namespace {
Application* running = nullptr;

// The main window as the end of the session sees it.
class MainSessionWindow final : public SessionWindow {
  public:
    explicit MainSessionWindow(MainWindow& window) : window_(window) {}
    void close() override { window_.closeForSession(); }
    void commitData() override { window_.commitData(); }
    bool closedUnsaved() const override { return window_.closedUnsaved(); }

  private:
    MainWindow& window_;
};
} // namespace

// Declared in the order they are needed: the dialogs' host before the session that uses it, and
// the accessible views installed once Qt's application stands, removed before it goes.
struct Application::Impl {
    Impl(int& argc, char** argv) : session(argc, argv, desktop) {}
    DesktopModalHost desktop;
    Session session;
    AccessibleViews accessible;
    std::unique_ptr<MainSessionWindow> main;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {
    running = this;
}

Application::~Application() {
    if (running == this)
        running = nullptr;
}

Application& Application::instance() {
    return *running;
}

Application* Application::current() {
    return running;
}

ModalHost& Application::modal() {
    return impl_->session.modal();
}

void Application::setModalHost(ModalHost* host) {
    impl_->session.setModalHost(host);
}

void Application::setMainWindow(MainWindow& window) {
    auto main = std::make_unique<MainSessionWindow>(window);
    impl_->session.setMainWindow(*main, *widgetOf(window));
    impl_->main = std::move(main);
}

void Application::commitData() {
    impl_->session.commitData();
}

int Application::run() {
    return impl_->session.run();
}

} // namespace tk
