// SPDX-License-Identifier: MIT
// A desktop that offers a global menu: an application menu registrar owns its name on the session
// bus before the window is made. The menu bar stays in the window all the same, since the
// program's commands would otherwise live in a panel that a user of this window may not have.

#include "strip_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMainWindow>
#include <QMenuBar>

class GlobalMenuTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // What a desktop's global menu service registers; Qt looks for it once, at its first menu
        // bar, and then hands every menu bar to it.
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "no session bus");
        QVERIFY(bus.registerService(QStringLiteral("com.canonical.AppMenu.Registrar")));
        QVERIFY(bus.interface()->isServiceRegistered(
            QStringLiteral("com.canonical.AppMenu.Registrar")));
        // Shows the registrar is seen: a stock menu bar is taken out of its window here.
        QMainWindow stock;
        stock.menuBar()->addMenu(QStringLiteral("&File"));
        QVERIFY(stock.menuBar()->isNativeMenuBar());
    }

    void menuBarStaysInTheWindow() {
        ShownForm s;
        auto* main = static_cast<QMainWindow*>(tk::widgetOf(s.form->window));
        QMenuBar* bar = main->menuBar();
        QVERIFY(!bar->isNativeMenuBar());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(bar->height() > 0);
        QCOMPARE(main->centralWidget()->geometry().top(), bar->height());
        QCOMPARE(bar->actions().size(), 4);
        QVERIFY(bar->actionGeometry(bar->actions().last()).right() < bar->width());
    }
};

TESSAVINE_TEST_MAIN(GlobalMenuTest)
#include "global_menu_test.moc"
