// SPDX-License-Identifier: MIT
// Where Qt draws the title bars into the windows, a window the keyboard comes to or leaves is
// drawn again, its bar marked for drawing first, before the move reaches the rest of the program:
// a bar marked and left for a later paint can go out in the picture the compositor already holds.

#include "toolkit/platform/title_bars.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMap>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// Records, for each window whose bar is marked, whether its paint followed before anything else
// was marked or the move was announced: "a" drawn in time, "a?" marked and not drawn.
class Recorder : public QObject {
  public:
    QStringList drawn;

    void watch(QWidget& widget) { widget.installEventFilter(this); }
    void marked(QWindow& window) {
        settle();
        awaiting_ = window.objectName();
    }
    void settle() {
        if (!awaiting_.isEmpty())
            drawn << awaiting_ + '?';
        awaiting_.clear();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !awaiting_.isEmpty() &&
            static_cast<QWidget*>(watched)->windowHandle()->objectName() == awaiting_) {
            drawn << awaiting_;
            awaiting_.clear();
        }
        return false;
    }

  private:
    QString awaiting_;
};

} // namespace

class TitleBarsTest : public QObject {
    Q_OBJECT
  private slots:
    void drawsWhereTheKeyboardMoves_data() {
        QTest::addColumn<QString>("moves"); // the windows the keyboard goes to, from "a"
        QTest::addColumn<QString>("drawn");
        QTest::newRow("to a dialog") << "b"
                                     << "a b";
        QTest::newRow("to a dialog and back") << "b a"
                                              << "a b b a";
        // A popup has no bar of its own; the window it took the keyboard from shows it lost it.
        QTest::newRow("to a popup and back") << "popup a"
                                             << "a a";
        QTest::newRow("to a window without a bar and back") << "bare a"
                                                            << "a a";
    }
    void drawsWhereTheKeyboardMoves() {
        QFETCH(QString, moves);
        QFETCH(QString, drawn);
        QMap<QString, std::shared_ptr<QWidget>> windows;
        windows["a"] = std::make_shared<QWidget>();
        windows["b"] = std::make_shared<QWidget>();
        windows["popup"] = std::make_shared<QWidget>(nullptr, Qt::Popup);
        windows["bare"] = std::make_shared<QWidget>(nullptr, Qt::FramelessWindowHint);
        Recorder recorder;
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            it.value()->resize(120, 80);
            it.value()->winId();
            it.value()->windowHandle()->setObjectName(it.key());
            it.value()->windowHandle()->setTitle(it.key());
            recorder.watch(*it.value());
        }
        // Each window with a bar is drawn once before the keyboard comes to it, as a dialog is
        // by the time the compositor gives it the keyboard.
        for (const char* name : {"b", "bare", "a"}) {
            windows[name]->show();
            QVERIFY(QTest::qWaitForWindowExposed(windows[name].get()));
        }
        QWidget& first = *windows["a"];
        first.activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), first.windowHandle());

        tk::TitleBarRefresh refresh([&](QWindow& window) { recorder.marked(window); });
        // Connected after the refresh, so it hears of each move after the refresh has.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, &recorder,
                [&](QWindow*) { recorder.settle(); });
        for (const QString& name : moves.split(' ')) {
            QWidget& next = *windows[name];
            next.show();
            next.activateWindow();
            QTRY_COMPARE(QGuiApplication::focusWindow(), next.windowHandle());
        }
        recorder.settle();
        QCOMPARE(recorder.drawn.join(' '), drawn);
    }

    // Marking a bar tells the window the title it shows again, and changes nothing a user reads:
    // not the title the widget was given, whose "[*]" the window never shows.
    void markingKeepsTheTitle() {
        QWidget widget;
        widget.setWindowTitle(QStringLiteral("Form1[*]"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        int changes = 0;
        connect(widget.windowHandle(), &QWindow::windowTitleChanged, this, [&] { ++changes; });
        tk::TitleBarRefresh::markByTitle(*widget.windowHandle());
        QCOMPARE(widget.windowHandle()->title(), QStringLiteral("Form1"));
        QCOMPARE(widget.windowTitle(), QStringLiteral("Form1[*]"));
        QCOMPARE(changes, 0);
    }
};

QTEST_MAIN(TitleBarsTest)
#include "title_bars_test.moc"
