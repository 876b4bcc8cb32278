// SPDX-License-Identifier: MIT
#pragma once

// The platform's half of the application object, for the toolkit's rooms: the program runs as one
// Qt application, a desktop session ends it, and modal loops go through one replaceable host.
// Program code outside toolkit/ uses tk::Application instead.

#include "toolkit/platform/modal.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tk {

// What the end of the desktop session needs of the program's main window.
class SessionWindow {
  public:
    // Closes the window as its close box does, its owned windows first, then its Unload; but for
    // the session, so nothing in the close may wait for the user.
    virtual void close() = 0;
    // Saves what closing would save, and closes nothing.
    virtual void commitData() = 0;
    // Whether the session's close left something that closing saves unsaved.
    virtual bool closedUnsaved() const = 0;

  protected:
    ~SessionWindow() = default;
};

// Work that a scope holds back until it ends, and that has to be done at once when a modal loop
// starts inside that scope, so that it shows while the dialog is up. Scopes nest, innermost first.
class HeldWork {
  public:
    virtual void finishNow() = 0;

  protected:
    ~HeldWork() = default;

  private:
    friend class Session;
    HeldWork* outer_ = nullptr;
};

// What run() returns when the session ended the program and what closing saves could not be
// saved: a logout script or a service manager can tell that from a clean end.
inline constexpr int UnsavedStatus = 3;

class Session {
  public:
    // `desktop` shows the desktop's own dialogs unless another host is put in; it outlives the
    // session.
    Session(int& argc, char** argv, ModalHost& desktop);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session, or null before it is made and after it is gone.
    static Session* current();

    // The host of modal loops, after the held work of open scopes is done.
    ModalHost& modal();
    // Replaces the host; null goes back to the desktop's dialogs.
    void setModalHost(ModalHost* host) { modal_ = host ? host : &desktop_; }

    // Inline: a pane holds its repaints this way around every pointer event.
    void holdWork(HeldWork& work) {
        work.outer_ = heldWork_;
        heldWork_ = &work;
    }
    void releaseWork(HeldWork& work) {
        if (heldWork_ == &work)
            heldWork_ = work.outer_;
    }

    // SIGTERM, SIGINT and SIGHUP close the main window as its close box does and run() then
    // returns 0, or UnsavedStatus when that close could not save; the session manager's request
    // to save runs commitData(). `widget` is the window's own: message boxes and popups are
    // anchored to it while it exists.
    void setMainWindow(SessionWindow& window, QWidget& widget);
    QWidget* mainWidget() const { return mainWidget_; }
    void commitData();

    int run();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
    QPointer<QWidget> mainWidget_; // tells whether the main window still exists
    ModalHost& desktop_;
    ModalHost* modal_;
    HeldWork* heldWork_ = nullptr; // innermost first
};

} // namespace tk
