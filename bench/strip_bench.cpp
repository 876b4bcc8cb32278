// SPDX-License-Identifier: MIT
// What the strip costs per pointer event and per layout: the hover handlers run on every move.

#include "main/mdi_form1.h"
#include "toolkit/application.h"
#include "toolkit/platform/qt_bridge.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

MDIForm1& form() {
    static MDIForm1* instance = [] {
        auto* f = new MDIForm1;
        f->show();
        return f;
    }();
    return *instance;
}

void sendMove(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

// The pointer travelling inside one icon: every move hides and shows the same frame.
void BM_MoveWithinIcon(benchmark::State& state) {
    QWidget* pane = tk::widgetOf(form().Picture1);
    int x = 0;
    for (auto _ : state) {
        sendMove(pane, QPoint(10 + (x++ & 7), 15));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MoveWithinIcon);

// Alternating between two icons: each move swaps the visible frame and repaints two rectangles.
void BM_MoveBetweenIcons(benchmark::State& state) {
    QWidget* pane = tk::widgetOf(form().Picture1);
    bool left = false;
    for (auto _ : state) {
        sendMove(pane, QPoint(left ? 17 : 36, 15));
        left = !left;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_MoveBetweenIcons);

void BM_ToggleFirstIcon(benchmark::State& state) {
    for (auto _ : state) {
        form().ToggleFirstIcon();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ToggleFirstIcon);

void BM_HitTest(benchmark::State& state) {
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(form().Picture1.elementAt(x, 15));
        x = (x + 7) % 593;
    }
}
BENCHMARK(BM_HitTest);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window reads its settings at load: keep the user's own out of the figures.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    tk::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
