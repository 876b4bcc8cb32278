// SPDX-License-Identifier: MIT
// Loaded into a program with LD_PRELOAD under valgrind: at the end of the first pass that paints a
// main window, the instructions so far are dumped as "first paint" and the program is asked to
// quit. Start-up is thus counted the same way for any Qt program, without a line of its own for
// the measuring. With FIRST_PAINT_EXIT set the process ends there at once instead, so that a heap
// profile holds the start alone and not what a program does as it closes.

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <valgrind/callgrind.h>

#include <unistd.h>

namespace {

class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window())) {
            QCoreApplication::instance()->removeEventFilter(this);
            // A zero timer runs once the paint pass and its flush are over.
            QTimer::singleShot(0, [] {
                CALLGRIND_DUMP_STATS_AT("first paint");
                if (qEnvironmentVariableIsSet("FIRST_PAINT_EXIT"))
                    ::_exit(0);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

void watchForFirstPaint() {
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstPaint)
