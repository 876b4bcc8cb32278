// SPDX-License-Identifier: MIT
// Pointer moves over the strip against the same moves over a stock QToolBar, on the offscreen
// platform, one target alone in each process: whatever one target leaves in a process (every
// QMdiArea filters the whole application's events) the others would pay for. Each move enters
// through Qt's window-system entry point, as a real pointer's does, so that enter, leave and hover
// are dispatched as for one; the paint it causes follows. A widget that tracks the mouse and does
// nothing gives the delivery floor every widget pays.
//
//   move_compare time WHO SEQUENCE
//                             the median over rounds of the wall time of one move, in
//                             microseconds, and the pixels each move repaints (WHO: strip, stock,
//                             floor or nested); bench/compare runs it for each in turn
//   move_compare long WHO SEQUENCE MOVES
//                             resident memory and slowest move (wall and CPU time) after 1,000
//                             and after MOVES moves
//                             (WHO: strip, stock or floor; SEQUENCE: inside, icons or across)
//   move_compare count WHO SEQUENCE ROUNDS REPEATS
//                             under callgrind with collection off at the start, one target (WHO:
//                             strip, stock, floor or nested) alone in the process: for each
//                             repeat, ROUNDS and then 2 x ROUNDS rounds of the sequence with
//                             collection on, each block dumped as "WHO MOVES"; the difference of
//                             the two over the first's moves is the cost of one move.
//                             bench/instructions reads the dumps.

#include "main/mdi_form1.h"
#include "stock_window.h"
#include "toolkit/application.h"
#include "toolkit/platform/qt_bridge.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the moves land: the widget the points are given in, inside the window that receives them.
struct Target {
    QWidget* widget;
    QPoint first, second; // the centres of the first two icons
    int width;
};

enum class Sequence { Inside, Icons, Across };

// The points of one sequence, in the target widget's coordinates.
std::vector<QPoint> pointsOf(const Target& t, Sequence sequence) {
    std::vector<QPoint> points;
    switch (sequence) {
    case Sequence::Inside: // back and forth across the middle of the first icon
        for (int dx : {-4, -3, -2, -1, 0, 1, 2, 3, 4, 3, 2, 1, 0, -1, -2, -3})
            points.push_back(t.first + QPoint(dx, 0));
        break;
    case Sequence::Icons:
        points = {t.first, t.second};
        break;
    case Sequence::Across: // pixel by pixel to the far end and back
        for (int x = 0; x < t.width; ++x)
            points.emplace_back(x, t.first.y());
        for (int x = t.width - 1; x >= 0; --x)
            points.emplace_back(x, t.first.y());
        break;
    }
    return points;
}

// One clock for the whole process: a window system's timestamps only ever rise, and Qt takes a
// costlier path for an event older than the last it saw.
int lastTimestamp = 0;

class Mover {
  public:
    // The points in the window's coordinates and the screen's, worked out once as a platform
    // plugin has them.
    Mover(const Target& t, Sequence sequence) : window_(t.widget->window()->windowHandle()) {
        const QPoint offset = t.widget->mapTo(t.widget->window(), QPoint());
        for (const QPoint& p : pointsOf(t, sequence))
            points_.push_back({QPointF(p + offset), QPointF(window_->mapToGlobal(p + offset))});
    }
    // One move and the paint it causes.
    void step() {
        const Point& p = points_[next_];
        next_ = (next_ + 1) % points_.size();
        qt_handleMouseEvent(window_, p.local, p.global, Qt::NoButton, Qt::NoButton,
                            QEvent::MouseMove, Qt::NoModifier, ++lastTimestamp);
        QCoreApplication::processEvents();
    }
    std::size_t length() const { return points_.size(); }

  private:
    struct Point {
        QPointF local, global;
    };
    QWindow* window_;
    std::vector<Point> points_;
    std::size_t next_ = 0;
};

class Floor : public QWidget {
  public:
    Floor() {
        setMouseTracking(true);
        setWindowTitle(QStringLiteral("Floor"));
        resize(593, 29);
    }

  protected:
    void mouseMoveEvent(QMouseEvent*) override {}
};

// The floor again, where the strip sits: above the document area in the central widget of a main
// window with the same menu bar. What it costs beyond the bare floor is the widget tree's.
class FloorWindow : public QMainWindow {
  public:
    FloorWindow() {
        setWindowTitle(QStringLiteral("Floor in a main window"));
        addStockMenus(*this);
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        floor = new Floor;
        floor->setFixedHeight(29);
        layout->addWidget(floor);
        layout->addWidget(new QMdiArea, 1);
        setCentralWidget(central);
        resize(593, 471 + menuBar()->sizeHint().height());
    }
    Floor* floor;
};

// Sums, per move, the area of what was repainted in one window: the union of every widget's paint
// region there, so that a button painted over its toolbar counts once.
class PaintedArea : public QObject {
  public:
    explicit PaintedArea(QWidget* window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintedArea() override { QCoreApplication::instance()->removeEventFilter(this); }
    void endMove() {
        for (const QRect& r : move_)
            total_ += qint64(r.width()) * r.height();
        move_ = QRegion();
    }
    qint64 total() const { return total_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window() == window_)
                move_ += static_cast<QPaintEvent*>(event)->region().translated(
                    w->mapTo(window_, QPoint()));
        }
        return false;
    }

  private:
    QWidget* window_;
    QRegion move_;
    qint64 total_ = 0;
};

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Subjects {
    QTemporaryDir config; // the main window reads and writes its settings here, not the user's
    std::unique_ptr<MDIForm1> form;
    std::unique_ptr<StockWindow> stock;
    std::unique_ptr<Floor> floor;
    std::unique_ptr<FloorWindow> nested;
    Target strip{}, toolbar{}, idle{}, idleInWindow{};

    explicit Subjects(bool withStrip = true, bool withStock = true, bool withFloor = true,
                      bool withNested = true) {
        if (withStrip) {
            qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
            form = std::make_unique<MDIForm1>();
            form->show();
            QWidget* pane = tk::widgetOf(form->Picture1);
            (void)QTest::qWaitForWindowExposed(pane->window());
            strip = {pane, QPoint(17, 16), QPoint(36, 16), pane->width()};
        }
        if (withStock) {
            stock = std::make_unique<StockWindow>();
            stock->show();
            (void)QTest::qWaitForWindowExposed(stock.get());
            QToolBar* bar = stock->strip();
            const auto centre = [bar](QToolButton* b) { return b->mapTo(bar, b->rect().center()); };
            toolbar = {bar, centre(stock->buttons()[0]), centre(stock->buttons()[1]), bar->width()};
        }
        if (withFloor) {
            floor = std::make_unique<Floor>();
            floor->show();
            (void)QTest::qWaitForWindowExposed(floor.get());
            // The same points as the strip's, so that the floor pays for the same deliveries.
            idle = {floor.get(), QPoint(17, 16), QPoint(36, 16), floor->width()};
        }
        if (withNested) {
            nested = std::make_unique<FloorWindow>();
            nested->show();
            (void)QTest::qWaitForWindowExposed(nested.get());
            idleInWindow = {nested->floor, QPoint(17, 16), QPoint(36, 16), nested->floor->width()};
        }
        QTest::qWait(200);
    }
};

const char* nameOf(Sequence s) {
    return s == Sequence::Inside ? "inside" : s == Sequence::Icons ? "icons" : "across";
}

const Sequence* sequenceNamed(const std::string& name) {
    static constexpr Sequence All[] = {Sequence::Inside, Sequence::Icons, Sequence::Across};
    for (const Sequence& s : All)
        if (name == nameOf(s))
            return &s;
    return nullptr;
}

bool knownTarget(const std::string& who) {
    return who == "strip" || who == "stock" || who == "floor" || who == "nested";
}

// The target of that name, alone in its process.
Target targetOf(Subjects& s, const std::string& who) {
    return who == "strip"   ? s.strip
           : who == "stock" ? s.toolbar
           : who == "floor" ? s.idle
                            : s.idleInWindow;
}

// Rounds of one sequence on one target: the median of the per-move means, then the pixels each
// move repaints, counted in a pass of its own so that the counting is not part of the timed moves.
int timeMoves(const std::string& who, const std::string& sequenceName) {
    const Sequence* sequence = sequenceNamed(sequenceName);
    if (!sequence || !knownTarget(who)) {
        std::fprintf(stderr, "move_compare time: strip|stock|floor|nested inside|icons|across\n");
        return 2;
    }
    Subjects s(who == "strip", who == "stock", who == "floor", who == "nested");
    const Target target = targetOf(s, who);
    Mover mover(target, *sequence);
    constexpr int Rounds = 61, MovesPerRound = 800;
    std::vector<double> perMove;
    for (int round = -1; round < Rounds; ++round) { // round -1 warms up
        const auto start = Clock::now();
        for (int i = 0; i < MovesPerRound; ++i)
            mover.step();
        const std::chrono::duration<double, std::micro> took = Clock::now() - start;
        if (round >= 0)
            perMove.push_back(took.count() / MovesPerRound);
    }
    Mover m(target, *sequence);
    for (std::size_t i = 0; i < m.length(); ++i) // settles the state the sequence repeats
        m.step();
    PaintedArea area(target.widget->window());
    const std::size_t moves = m.length() * (*sequence == Sequence::Across ? 1 : 100);
    for (std::size_t i = 0; i < moves; ++i) {
        m.step();
        area.endMove();
    }
    std::printf("%.3f %lld\n", median(perMove),
                static_cast<long long>(area.total() / qint64(moves)));
    return 0;
}

// One target, one sequence, many moves: memory and the slowest move.
int longRun(const std::string& who, const std::string& sequenceName, long moves) {
    Sequence sequence = Sequence::Inside;
    bool known = false;
    for (Sequence s : {Sequence::Inside, Sequence::Icons, Sequence::Across})
        if (sequenceName == nameOf(s)) {
            sequence = s;
            known = true;
        }
    if (!known || (who != "strip" && who != "stock" && who != "floor") || moves < 1000) {
        std::fprintf(stderr,
                     "move_compare long: strip|stock|floor inside|icons|across MOVES>=1000\n");
        return 2;
    }
    Subjects s(who == "strip", who == "stock", who == "floor", false);
    Mover m(who == "strip" ? s.strip : who == "stock" ? s.toolbar : s.idle, sequence);
    for (int i = 0; i < 100; ++i) // the first hover of a run loads what every later one uses
        m.step();
    // Wall time says what the user waits; the thread's own CPU time leaves out the moments the
    // machine ran something else, which on a shared machine are most of the long ones.
    double slowest = 0, slowestCpu = 0;
    long rssAt1000 = 0;
    double slowestAt1000 = 0, slowestCpuAt1000 = 0;
    for (long i = 1; i <= moves; ++i) {
        const double cpuStart = threadCpuMicroseconds();
        const auto start = Clock::now();
        m.step();
        const std::chrono::duration<double, std::micro> took = Clock::now() - start;
        slowest = std::max(slowest, took.count());
        slowestCpu = std::max(slowestCpu, threadCpuMicroseconds() - cpuStart);
        if (i == 1000) {
            rssAt1000 = residentKiB();
            slowestAt1000 = slowest;
            slowestCpuAt1000 = slowestCpu;
        }
    }
    std::printf("%ld %.1f %.1f %ld %.1f %.1f\n", rssAt1000, slowestAt1000, slowestCpuAt1000,
                residentKiB(), slowest, slowestCpu);
    return 0;
}

// Instruction counts, exact where wall time is not: see count in the usage above.
int count(const std::string& who, const std::string& sequenceName, long rounds, int repeats) {
    const Sequence* sequence = sequenceNamed(sequenceName);
    if (!knownTarget(who) || !sequence || rounds < 1 || repeats < 1) {
        std::fprintf(stderr, "move_compare count: strip|stock|floor|nested inside|icons|across "
                             "ROUNDS>=1 REPEATS>=1\n");
        return 2;
    }
    Subjects s(who == "strip", who == "stock", who == "floor", who == "nested");
    Mover mover(targetOf(s, who), *sequence);
    // The first hover of a run loads what every later one uses.
    for (std::size_t i = 0; i < std::max<std::size_t>(100, 2 * mover.length()); ++i)
        mover.step();
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (long times : {rounds, 2 * rounds}) {
            const long moves = times * long(mover.length());
            CALLGRIND_TOGGLE_COLLECT;
            for (long i = 0; i < moves; ++i)
                mover.step();
            CALLGRIND_TOGGLE_COLLECT;
            const std::string label = who + " " + std::to_string(moves);
            CALLGRIND_DUMP_STATS_AT(label.c_str());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tk::Application app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "long") == 0)
        return longRun(argv[2], argv[3], std::atol(argv[4]));
    if (argc == 6 && std::strcmp(argv[1], "count") == 0)
        return count(argv[2], argv[3], std::atol(argv[4]), std::atoi(argv[5]));
    if (argc == 4 && std::strcmp(argv[1], "time") == 0)
        return timeMoves(argv[2], argv[3]);
    std::fprintf(stderr, "usage: move_compare time|long|count ... (see the source's head)\n");
    return 2;
}
