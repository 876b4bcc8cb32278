// SPDX-License-Identifier: MIT
#pragma once

// Title bars that show which window has the keyboard, where Qt draws them itself (Wayland).
//
// Qt draws such a bar into the window's own picture. When the keyboard comes or goes, Qt 6.8
// redraws the bar into the picture the compositor still holds and commits no new picture with
// it; weston takes a commit without a picture as no change and never shows the redrawn bar, so
// a dialog that has the keyboard can keep a grey title for as long as it is open, and the
// window it took the keyboard from a black one. Whether the compositor happened to draw the
// window after Qt's redraw decides which, so the bar is wrong now and then. Here each window
// that gains or loses the keyboard is drawn whole once more, its bar included, in a new picture.

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class QWidget;

namespace tk {

class TitleBarRefresh final : public QObject {
  public:
    // Makes Qt draw the window's title bar again with the next picture the window sends.
    using MarkTitleBar = std::function<void(QWindow&)>;

    // Follows the keyboard from now on, for as long as it lives; `mark` is for the tests.
    explicit TitleBarRefresh(MarkTitleBar mark = markByTitle);
    TitleBarRefresh(const TitleBarRefresh&) = delete;
    TitleBarRefresh& operator=(const TitleBarRefresh&) = delete;

    // Qt draws a window's bar again whenever it is told the window's title, the same one or not.
    static void markByTitle(QWindow& window);

  private:
    void keyboardMoved(QWindow* now);
    void redraw(QWindow* window);

    MarkTitleBar mark_;
    QPointer<QWindow> keyboard_;
};

} // namespace tk
