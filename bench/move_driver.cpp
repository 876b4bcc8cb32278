// SPDX-License-Identifier: MIT
// Loaded into a whole program with LD_PRELOAD under callgrind (collection off at the start): once
// its main window has painted for the first time, moves the pointer over the toolbar strip under
// the menu bar through Qt's window-system entry point, each move followed by the paint it causes,
// and dumps the count of each block of moves. It knows nothing of the program but the window, so
// that bench/instructions can check its own counts against the real program's.
//
//   MOVE_DRIVER="SEQUENCE ROUNDS REPEATS"   inside, icons or across, as move_compare count takes
//   MOVE_DRIVER_ICONS="X,Y X,Y"             the centres of the first two icons in the strip's own
//                                           coordinates, for a strip whose icons are no widgets
//                                           (a strip of QToolButtons gives its own)
//
// For each repeat, ROUNDS and then 2 x ROUNDS rounds of the sequence, dumped as "driver MOVES";
// then the process ends at once.

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// Qt's window-system entry point for a mouse event, the one QTest uses too (exported by QtGui).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace {

[[noreturn]] void giveUp(const char* why) {
    std::fprintf(stderr, "move_driver: %s\n", why);
    ::_exit(3);
}

// The strip: the main window's own child just under its menu bar.
QWidget* stripOf(QMainWindow* window) {
    const int top = window->menuWidget() ? window->menuWidget()->geometry().bottom() + 1 : 0;
    QWidget* w = window->childAt(QPoint(1, top + 1));
    while (w && w->parentWidget() != window)
        w = w->parentWidget();
    return w;
}

std::vector<QPoint> iconCentres(QWidget* strip) {
    std::vector<QPoint> centres;
    std::vector<QToolButton*> buttons;
    for (QToolButton* b : strip->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            buttons.push_back(b);
    std::sort(buttons.begin(), buttons.end(),
              [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
    for (QToolButton* b : buttons)
        centres.push_back(b->geometry().center());
    if (centres.size() < 2) {
        centres.clear();
        int x1, y1, x2, y2;
        if (std::sscanf(qgetenv("MOVE_DRIVER_ICONS").constData(), "%d,%d %d,%d", &x1, &y1, &x2,
                        &y2) != 4)
            giveUp("the strip has no buttons: MOVE_DRIVER_ICONS gives its first two icons");
        centres = {QPoint(x1, y1), QPoint(x2, y2)};
    }
    return centres;
}

void run(QMainWindow* window) {
    char sequence[16] = {};
    long rounds = 0;
    int repeats = 0;
    if (std::sscanf(qgetenv("MOVE_DRIVER").constData(), "%15s %ld %d", sequence, &rounds,
                    &repeats) != 3 ||
        rounds < 1 || repeats < 1)
        giveUp("MOVE_DRIVER is \"inside|icons|across ROUNDS REPEATS\"");
    QWidget* strip = stripOf(window);
    if (!strip)
        giveUp("no strip under the menu bar");
    const std::vector<QPoint> icons = iconCentres(strip);
    const QPoint first = icons[0], second = icons[1];

    std::vector<QPoint> points;
    const std::string s = sequence;
    if (s == "inside") {
        for (int dx : {-4, -3, -2, -1, 0, 1, 2, 3, 4, 3, 2, 1, 0, -1, -2, -3})
            points.push_back(first + QPoint(dx, 0));
    } else if (s == "icons") {
        points = {first, second};
    } else if (s == "across") {
        for (int x = 0; x < strip->width(); ++x)
            points.emplace_back(x, first.y());
        for (int x = strip->width() - 1; x >= 0; --x)
            points.emplace_back(x, first.y());
    } else {
        giveUp("the sequence is inside, icons or across");
    }
    // Worked out once, in the window's coordinates and the screen's, as a platform plugin has them.
    QWindow* handle = window->windowHandle();
    struct Point {
        QPointF local, global;
    };
    std::vector<Point> path;
    for (const QPoint& p : points) {
        const QPoint local = strip->mapTo(window, p);
        path.push_back({QPointF(local), QPointF(handle->mapToGlobal(local))});
    }
    int timestamp = 0; // always rising, as a window system's are
    std::size_t next = 0;
    const auto step = [&] {
        const Point& p = path[next];
        next = (next + 1) % path.size();
        qt_handleMouseEvent(handle, p.local, p.global, Qt::NoButton, Qt::NoButton,
                            QEvent::MouseMove, Qt::NoModifier, ++timestamp);
        QCoreApplication::processEvents();
    };
    // The first hover of a run loads what every later one uses.
    for (std::size_t i = 0; i < std::max<std::size_t>(100, 2 * path.size()); ++i)
        step();
    for (int repeat = 0; repeat < repeats; ++repeat)
        for (long times : {rounds, 2 * rounds}) {
            const long moves = times * long(path.size());
            CALLGRIND_TOGGLE_COLLECT;
            for (long i = 0; i < moves; ++i)
                step();
            CALLGRIND_TOGGLE_COLLECT;
            const std::string label = "driver " + std::to_string(moves);
            CALLGRIND_DUMP_STATS_AT(label.c_str());
        }
    std::fflush(nullptr);
    ::_exit(0);
}

class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* window = qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window());
        if (!window)
            return false;
        // Gone before the first move, so that no move pays for it.
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, window, [window] { run(window); });
        return false;
    }
};

void watchForFirstPaint() {
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForFirstPaint)
