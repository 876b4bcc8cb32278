// SPDX-License-Identifier: MIT
#pragma once

// The frame a dialog window asks of the window manager, for the toolkit itself.

#include <QObject>

class QWidget;

namespace tk {

// While it lives, the window it watches asks for a frame with a title bar and a close box only:
// no minimise or maximise button and no resizing, and, where asked, no taskbar entry. Qt's own X11
// hints offer the window manager a resize function and handles even for a window of fixed size,
// and never keep a window out of the taskbar, so the window system is asked again each time the
// window is about to be mapped (see window_system.h). The size itself the caller fixes.
class FixedFrame : public QObject {
  public:
    enum class Taskbar { Listed, Skipped };

    FixedFrame(QWidget& window, Taskbar taskbar);
    FixedFrame(const FixedFrame&) = delete;
    FixedFrame& operator=(const FixedFrame&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Taskbar taskbar_;
};

} // namespace tk
