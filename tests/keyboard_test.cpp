// SPDX-License-Identifier: MIT
// The strip from the keyboard: one tab stop with a roving focus that shows the icon's own frame,
// Space and Enter pressing as the left button does, and the popup from Shift+F10 or the Menu key.

#include "strip_fixture.h"

#include "toolkit/widgets/desktop_modal_host.h"
#include "toolkit/widgets/qt_menu.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

namespace {

// Keys go where the window system sends them: to the focused widget of the active window.
QWidget* keyTarget(const ShownForm& s) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : tk::widgetOf(s.form->window);
}

void key(const ShownForm& s, Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(keyTarget(s), k, modifiers);
}

Qt::Key keyNamed(const QString& name) {
    static const QMap<QString, Qt::Key> keys = {{"Tab", Qt::Key_Tab},     {"Left", Qt::Key_Left},
                                                {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home},
                                                {"End", Qt::Key_End},     {"Space", Qt::Key_Space},
                                                {"Enter", Qt::Key_Return}};
    return keys.value(name, Qt::Key_unknown);
}

struct KeyedForm : ShownForm {
    KeyedForm() {
        QWidget* window = tk::widgetOf(form->window);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("main window not active");
    }
    // Steps: key names, "m X" to move the pointer over a spot, "out" to take the focus away.
    void play(const QString& script) {
        for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith("m:"))
                moveTo(pane(), spot(step.mid(2)));
            else if (step == "out")
                pane()->clearFocus();
            else
                key(*this, keyNamed(step));
        }
    }
    QString focusName() const {
        const tk::Image* icon = form->Picture1.focusIcon();
        return icon ? QString::fromStdString(icon->name()) : QString();
    }
};

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void rovingFocus_data() {
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("frame"); // -1 none
        QTest::addColumn<QString>("focus");
        QTest::newRow("never used") << false << "" << -1 << "Image4";
        QTest::newRow("pointer only")
            << false << "m:Image8 m:bare m:Image3 m:bare" << -1 << "Image4";
        QTest::newRow("tab enters on the first icon") << false << "Tab" << 0 << "Image4";
        QTest::newRow("right") << false << "Tab Right" << 1 << "Image8";
        QTest::newRow("right across the separator")
            << false << "Tab Right Right Right Right" << 4 << "Image5";
        QTest::newRow("left back") << false << "Tab Right Right Left" << 1 << "Image8";
        QTest::newRow("end") << false << "Tab End" << 7 << "Image3";
        QTest::newRow("past the end stays") << false << "Tab End Right" << 7 << "Image3";
        QTest::newRow("before the start stays") << false << "Tab Left" << 0 << "Image4";
        QTest::newRow("home") << false << "Tab End Home" << 0 << "Image4";
        QTest::newRow("arrow alone shows the focus") << false << "Right" << 0 << "Image4";
        QTest::newRow("back in on the last focused")
            << false << "Tab Right Right out Tab" << 2 << "Image7";
        QTest::newRow("focus gone, frame gone") << false << "Tab Right out" << -1 << "Image8";
        QTest::newRow("pointer came last") << false << "Tab m:Image3" << 7 << "Image4";
        QTest::newRow("keyboard came last") << false << "Tab m:Image3 Right" << 1 << "Image8";
        QTest::newRow("without the first icon") << true << "Tab" << 1 << "Image8";
        QTest::newRow("without the first icon, home") << true << "Tab End Home" << 1 << "Image8";
    }
    void rovingFocus() {
        QFETCH(bool, removed);
        QFETCH(QString, keys);
        QFETCH(int, frame);
        QFETCH(QString, focus);
        KeyedForm s;
        if (removed)
            s.form->ToggleFirstIcon();
        s.play(keys);
        QCOMPARE(s.visibleFrame(), frame);
        QCOMPARE(s.focusName(), focus);
        // Only the keyboard shows it, and only while the strip has the focus.
        const bool keyed = keys.contains("Tab") || keys.contains("Right");
        QCOMPARE(s.form->Picture1.showsFocus(), keyed && !keys.endsWith("out"));
    }

    // Delete and Find turn black while focused, as while pointed at, and back once left.
    void focusedIconLooksPointedAt() {
        KeyedForm s;
        s.play("Tab End Left");
        QCOMPARE(s.form->Image2.picture().index, 12);
        QCOMPARE(s.form->Image3.picture().index, 13);
        s.play("Right");
        QCOMPARE(s.form->Image2.picture().index, 11);
        QCOMPARE(s.form->Image3.picture().index, 14);
        s.play("out");
        QCOMPARE(s.form->Image3.picture().index, 13);
    }

    void spaceAndEnterPressAsTheLeftButton_data() {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("held");     // the icon's picture while the key is down
        QTest::addColumn<int>("released"); // and after
        QTest::addColumn<int>("messages");
        QTest::newRow("space on cut") << "" << Qt::Key_Space << 1 << 5 << 1;
        QTest::newRow("enter on cut") << "" << Qt::Key_Return << 1 << 5 << 1;
        QTest::newRow("keypad enter on cut") << "" << Qt::Key_Enter << 1 << 5 << 1;
        QTest::newRow("space on undo") << "Right" << Qt::Key_Space << 6 << 8 << 0;
        QTest::newRow("space on print")
            << "Right Right Right Right" << Qt::Key_Space << 10 << 4 << 0;
        QTest::newRow("space on copy") << "Right Right Right" << Qt::Key_Space << 2 << 2 << 0;
    }
    void spaceAndEnterPressAsTheLeftButton() {
        QFETCH(QString, moves);
        QFETCH(Qt::Key, key);
        QFETCH(int, held);
        QFETCH(int, released);
        QFETCH(int, messages);
        KeyedForm s;
        s.play("Tab " + moves);
        const tk::Image& icon = *s.form->Picture1.focusIcon();
        QTest::keyPress(keyTarget(s), key);
        QCOMPARE(icon.picture().index, held);
        QVERIFY(s.modal.messages.empty());
        // Held down, the key repeats as release and press pairs: still one press.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(keyTarget(s), &up);
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(keyTarget(s), &down);
        }
        QCOMPARE(icon.picture().index, held);
        QVERIFY(s.modal.messages.empty());
        QTest::keyRelease(keyTarget(s), key);
        QCOMPARE(icon.picture().index, released);
        QCOMPARE(int(s.modal.messages.size()), messages);
        if (messages)
            QCOMPARE(s.modal.messages[0].text, std::string("Click Cut"));
    }

    // The focus frame goes with the window's activation and comes back with it; a strip hidden
    // and shown again from the View menu waits for the next Tab.
    void focusFrameFollowsTheWindow() {
        KeyedForm s;
        s.play("Tab Right");
        QCOMPARE(s.visibleFrame(), 1);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(s.visibleFrame(), -1);
        QWidget* window = tk::widgetOf(s.form->window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(s.visibleFrame(), 1);
        s.form->mnuHideToolbar.trigger();
        QCOMPARE(s.visibleFrame(), -1);
        s.form->mnuHideToolbar.trigger();
        settle();
        QCOMPARE(s.visibleFrame(), -1);
        QVERIFY(!s.form->Picture1.showsFocus());
    }

    // Hidden from the View menu, the strip gives up the focus and takes no keys; shown again it
    // is a tab stop again.
    void hiddenStripTakesNoKeys() {
        KeyedForm s;
        s.play("Tab");
        QVERIFY(s.pane()->hasFocus());
        s.form->mnuHideToolbar.trigger();
        QVERIFY(!s.pane()->hasFocus());
        QCOMPARE(QApplication::focusWidget(), tk::widgetOf(s.form->window));
        QVERIFY(!s.form->Picture1.showsFocus());
        s.play("Space Enter Tab Space");
        key(s, Qt::Key_Menu);
        settle();
        QVERIFY(s.modal.messages.empty());
        QVERIFY(s.modal.popups.empty());
        QVERIFY(!s.pane()->hasFocus());
        s.form->mnuHideToolbar.trigger();
        settle();
        s.play("Tab");
        QVERIFY(s.pane()->hasFocus());
        QCOMPARE(s.focusName(), QStringLiteral("Image4"));
        s.play("Space");
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
    }

    // The desktop's own popup, opened from the keyboard, starts on its first item; opened by the
    // pointer it starts on none, as a stock menu does.
    void realPopupStartsOnItsFirstItemFromTheKeyboard_data() {
        QTest::addColumn<bool>("fromKeyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("pointer") << false;
    }
    void realPopupStartsOnItsFirstItemFromTheKeyboard() {
        QFETCH(bool, fromKeyboard);
        KeyedForm s;
        tk::DesktopModalHost desktop;
        tk::Application::instance().setModalHost(&desktop);
        QMenu* menu = tk::qmenuOf(s.form->mnuEditToolbar1);
        QString active = "(not looked at)";
        // Looks once the menu's own loop runs and has handled what was posted before it.
        std::function<void()> look = [&] {
            if (!menu->isVisible()) {
                QTimer::singleShot(10, menu, look);
                return;
            }
            QTimer::singleShot(50, menu, [&] {
                active = menu->activeAction() ? menu->activeAction()->text() : QString();
                menu->close();
            });
        };
        QTimer::singleShot(0, look);
        if (fromKeyboard) {
            s.play("Tab");
            key(s, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            s.form->mnuEditToolbar1.popup();
        }
        tk::Application::instance().setModalHost(&s.modal);
        QCOMPARE(active, fromKeyboard ? QStringLiteral("&Customize Toolbar") : QString());
    }

    // A press whose key never comes up, because the focus went elsewhere, clicks nothing.
    void focusLostWhileHeld() {
        KeyedForm s;
        s.play("Tab");
        QTest::keyPress(keyTarget(s), Qt::Key_Space);
        QCOMPARE(s.form->Image4.picture().index, 1);
        s.play("out");
        QCOMPARE(s.form->Image4.picture().index, 5);
        QTest::keyRelease(keyTarget(s), Qt::Key_Space);
        QVERIFY(s.modal.messages.empty());
    }

    void contextMenuKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("shortcut"); // 0 Shift+F10, 1 the Menu key
        QTest::addColumn<int>("x");        // where the popup's corner goes, in pane pixels
        QTest::newRow("shift+f10 on cut") << "Tab" << 0 << 9;
        QTest::newRow("menu key on cut") << "Tab" << 1 << 9;
        QTest::newRow("shift+f10 on find") << "Tab End" << 0 << 168;
        QTest::newRow("menu key on print") << "Tab Right Right Right Right" << 1 << 96;
        QTest::newRow("shift+f10 without focus") << "" << 0 << 0;
        QTest::newRow("menu key once the focus left") << "Tab End out" << 1 << 0;
    }
    void contextMenuKeys() {
        QFETCH(QString, keys);
        QFETCH(int, shortcut);
        QFETCH(int, x);
        KeyedForm s;
        s.play(keys);
        if (shortcut == 0)
            key(s, Qt::Key_F10, Qt::ShiftModifier);
        else
            key(s, Qt::Key_Menu);
        QCOMPARE(s.modal.popups, std::vector<std::string>{"mnuEditToolbar1"});
        const QPoint corner = s.pane()->mapToGlobal(QPoint(x, 29));
        QVERIFY(s.modal.popupPlaces[0].has_value());
        QCOMPARE(QPoint(s.modal.popupPlaces[0]->x, s.modal.popupPlaces[0]->y), corner);
    }

    // The focused first icon taken off through the real popup, from the keyboard: the focus comes
    // back from the popup onto a shown icon, with its frame and no other, and Left and Right move
    // on from there, never from the removed icon.
    void arrowsAfterTheFocusedIconWasRemoved_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("frame");
        QTest::newRow("nothing more") << ""
                                      << "Image8" << 1;
        QTest::newRow("right") << "Right"
                               << "Image7" << 2;
        QTest::newRow("left") << "Left"
                              << "Image8" << 1;
        QTest::newRow("right, left") << "Right Left"
                                     << "Image8" << 1;
        QTest::newRow("home") << "Home"
                              << "Image8" << 1;
    }
    void arrowsAfterTheFocusedIconWasRemoved() {
        QFETCH(QString, keys);
        QFETCH(QString, focus);
        QFETCH(int, frame);
        KeyedForm s;
        tk::Application::instance().setModalHost(nullptr);
        s.play("Tab");
        QCOMPARE(s.focusName(), QStringLiteral("Image4"));
        bool chose = false;
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_R); // "&Restore Toolbar"
                chose = true;
            }
        });
        key(s, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(chose);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(s.form->IsFirstIconRemoved());
        settle();
        s.play(keys);
        QCOMPARE(s.focusName(), focus);
        QCOMPARE(s.visibleFrame(), frame);
        QVERIFY(s.form->Picture1.showsFocus());
    }

    // The popup from the keyboard is the strip's: its items work as from a right press; with the
    // strip hidden there is no popup.
    void contextMenuKeyRunsTheItemsAndNeedsTheStrip() {
        KeyedForm s;
        s.modal.choose = [&](tk::Menu& menu) {
            QCOMPARE(menu.name(), std::string("mnuEditToolbar1"));
            s.form->mnuOpenIcon.trigger();
        };
        s.play("Tab");
        key(s, Qt::Key_Menu);
        QVERIFY(s.form->IsFirstIconRemoved());
        s.modal.choose = nullptr;
        s.form->mnuHideToolbar.trigger();
        key(s, Qt::Key_F10, Qt::ShiftModifier);
        key(s, Qt::Key_Menu);
        QCOMPARE(s.modal.popups.size(), std::size_t(1));
    }
};

TESSAVINE_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
