// SPDX-License-Identifier: MIT
// Access keys under a non-Latin keyboard layout: with a Russian layout active, the physical key
// that types "C" on a US layout reaches the program as Cyrillic "с" with scan code 54 (the xkb key
// code, Linux input code 46 plus 8), as X11 delivers it. Menu items marked with a Latin letter
// answer to that key too, unless the Cyrillic letter is an access key itself.

#include "strip_fixture.h"
#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/latin_access_keys.h"
#include "toolkit/widgets/qt_controls.h"
#include "toolkit/widgets/qt_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

namespace {

// One key as the X server hands it to Qt with "ru" the active group: the key, its text, the
// physical key's code and the keysym of the active group.
struct RussianKey {
    int qtKey;
    const char* text; // UTF-8
    unsigned scanCode;
    unsigned keysym;
};
// clang-format off
constexpr RussianKey CyrillicEs = {0x421, "с", 54, 0x6d3}; // where C is on a US layout
constexpr RussianKey CyrillicKa = {0x41a, "к", 27, 0x6cb}; // R
constexpr RussianKey CyrillicA  = {0x410, "а", 41, 0x6c1}; // F
constexpr RussianKey CyrillicTe = {0x422, "т", 57, 0x6d4}; // N
constexpr RussianKey CyrillicDe = {0x414, "д", 46, 0x6c4}; // L
constexpr RussianKey CyrillicEf = {0x424, "ф", 38, 0x6c6}; // A
constexpr RussianKey CyrillicZe = {0x417, "з", 33, 0x6da}; // P
constexpr RussianKey Digit1     = {0x31,  "1", 10, 0x31};
// clang-format on

void sendRussian(QWidget* to, const RussianKey& k, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, k.qtKey, modifiers, k.scanCode, k.keysym, 0,
                    QString::fromUtf8(k.text));
    QCoreApplication::sendEvent(to, &press);
    QKeyEvent up(QEvent::KeyRelease, k.qtKey, modifiers, k.scanCode, k.keysym, 0,
                 QString::fromUtf8(k.text));
    QCoreApplication::sendEvent(to, &up);
}

} // namespace

class LayoutKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void usLettersByScanCode_data() {
        QTest::addColumn<unsigned>("scanCode");
        QTest::addColumn<QString>("letter"); // empty: no letter there
        QTest::newRow("Q, first of the top row") << 24u << "Q";
        QTest::newRow("P, last of the top row") << 33u << "P";
        QTest::newRow("A") << 38u << "A";
        QTest::newRow("L") << 46u << "L";
        QTest::newRow("Z") << 52u << "Z";
        QTest::newRow("C") << 54u << "C";
        QTest::newRow("M, last of the bottom row") << 58u << "M";
        QTest::newRow("the bracket after P") << 34u << "";
        QTest::newRow("the semicolon after L") << 47u << "";
        QTest::newRow("the comma after M") << 59u << "";
        QTest::newRow("digit 1") << 10u << "";
        QTest::newRow("space") << 65u << "";
        QTest::newRow("no scan code (synthetic key)") << 0u << "";
        QTest::newRow("below the offset") << 7u << "";
        QTest::newRow("far beyond") << 100000u << "";
    }
    void usLettersByScanCode() {
        QFETCH(unsigned, scanCode);
        QFETCH(QString, letter);
        const QChar found = tk::usLetterAt(scanCode);
        QCOMPARE(found.isNull() ? QString() : QString(found), letter);
    }

    // The strip's real popup, with the keys that a Russian layout sends.
    void popupAnswersThePhysicalKeys_data() {
        QTest::addColumn<int>("key"); // index into the keys below
        QTest::addColumn<QString>("chosen");
        QTest::newRow("C: Customize Toolbar") << 0 << "mnuEditToolbar";
        QTest::newRow("R: Restore Toolbar") << 1 << "mnuRestoreToolbar";
        QTest::newRow("F: no item has it") << 2 << "";
        QTest::newRow("a digit: nothing") << 3 << "";
    }
    void popupAnswersThePhysicalKeys() {
        QFETCH(int, key);
        QFETCH(QString, chosen);
        const RussianKey keys[] = {CyrillicEs, CyrillicKa, CyrillicA, Digit1};
        ShownForm s;
        tk::Application::instance().setModalHost(nullptr);
        QString ran;
        s.form->mnuEditToolbar.onClick = [&] { ran = "mnuEditToolbar"; };
        s.form->mnuRestoreToolbar.onClick = [&] { ran = "mnuRestoreToolbar"; };
        bool stillOpen = false;
        QTimer::singleShot(50, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            sendRussian(popup, keys[key]);
            QTest::qWait(50);
            stillOpen = QApplication::activePopupWidget() == popup;
            while (QWidget* open = QApplication::activePopupWidget())
                QTest::keyClick(open, Qt::Key_Escape);
        });
        click(s.pane(), ShownForm::spot("bare"), Qt::RightButton);
        QCOMPARE(ran, chosen);
        QCOMPARE(stillOpen, chosen.isEmpty());
    }

    // A letter of the active layout that is an access key keeps it: the Cyrillic item is chosen,
    // not the Latin one on the same physical key.
    void aLetterOfTheActiveLayoutKeepsPrecedence() {
        tk::Menu menu("mnuTest", "Test");
        QStringList ran;
        tk::MenuItem& cyrillic = menu.addItem("mnuCyrillic", "&Сохранить", false);
        tk::MenuItem& latin = menu.addItem("mnuLatin", "&Copy", false);
        cyrillic.onClick = [&] { ran << "cyrillic"; };
        latin.onClick = [&] { ran << "latin"; };
        QMenu* qmenu = tk::qmenuOf(menu);
        qmenu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(qmenu));
        sendRussian(qmenu, CyrillicEs);
        QCoreApplication::processEvents();
        QCOMPARE(ran, QStringList{"cyrillic"});
        // Without the Cyrillic item, the same key chooses the Latin one.
        cyrillic.setVisible(false);
        qmenu->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(qmenu));
        sendRussian(qmenu, CyrillicEs);
        QCoreApplication::processEvents();
        QCOMPARE(ran, (QStringList{"cyrillic", "latin"}));
        qmenu->hide();
    }

    // The menus of the menu bar, and the bar itself once the keyboard is in it: "&New" in the File
    // menu, "&File" on the bar.
    void menuBarAndItsMenus() {
        ShownForm s;
        tk::Application::instance().setModalHost(nullptr);
        QMenu* file = tk::qmenuOf(s.form->mnuFile);
        bool chose = false;
        QObject::connect(tk::qactionOf(s.form->mnuNew), &QAction::triggered, [&] { chose = true; });
        file->popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        sendRussian(file, CyrillicTe);
        QCoreApplication::processEvents();
        QVERIFY(chose);
        QVERIFY(!file->isVisible());

        auto* main = static_cast<QMainWindow*>(tk::widgetOf(s.form->window));
        QMenuBar* bar = main->menuBar();
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                chose = popup == file;
                popup->close();
            }
        });
        // Alt pressed and released alone puts the keyboard in the bar; the next letter comes
        // without Alt.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_Alt);
        QTRY_VERIFY(bar->hasFocus());
        chose = false;
        sendRussian(bar, CyrillicA);
        QTRY_VERIFY(chose);
    }

    void altKeysWithoutALatinLayout_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("result");
        QTest::newRow("the key of A: About") << "A" << int(Qt::AltModifier) << "About";
        QTest::newRow("the key of P: Palet Color") << "P" << int(Qt::AltModifier) << "Palet Color";
        QTest::newRow("the key of F: the File menu") << "F" << int(Qt::AltModifier) << "File";
        QTest::newRow("with Ctrl too: nothing")
            << "A" << int(Qt::AltModifier | Qt::ControlModifier) << "";
        QTest::newRow("without Alt: nothing") << "P" << int(Qt::NoModifier) << "";
        QTest::newRow("a key with no US letter: nothing") << "1" << int(Qt::AltModifier) << "";
    }
    // With a Russian layout alone, Alt and the key that types a letter on a US layout choose what
    // that letter's access key does on the menu bar: Qt finds no Latin letter for the key.
    void altKeysWithoutALatinLayout() {
        QFETCH(QString, key);
        QFETCH(int, modifiers);
        QFETCH(QString, result);
        ShownForm s;
        auto* main = static_cast<QMainWindow*>(tk::widgetOf(s.form->window));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QStringList happened;
        QObject::connect(tk::qactionOf(s.form->mnuPaletColor), &QAction::triggered,
                         [&] { happened << "Palet Color"; });
        s.modal.whileMessageShown = [&] { happened << "About"; };
        const RussianKey& k = key == "A"   ? CyrillicEf
                              : key == "P" ? CyrillicZe
                              : key == "F" ? CyrillicA
                                           : Digit1;
        sendRussian(QApplication::focusWidget() ? QApplication::focusWidget() : main, k,
                    Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();
        QMenu* file = tk::qmenuOf(s.form->mnuFile);
        if (file->isVisible()) {
            happened << "File";
            file->close();
        }
        QCOMPARE(happened, result.isEmpty() ? QStringList() : QStringList{result});
    }

    // A text box's context menu: the editing commands and the box's own, "Sample Co&lor...".
    void textBoxContextMenu() {
        ShownForm s;
        tk::Window window("Form2", 3000, 1500);
        tk::TextBox box(window, "sample", {120, 120, 2000, 300});
        box.setContextCommand("Sample Co&lor...");
        int commands = 0;
        box.onContextCommand = [&] { ++commands; };
        window.showModeless(s.form->window);
        QWidget* edit = tk::widgetOf(box);
        QVERIFY(QTest::qWaitForWindowExposed(edit->window()));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &menuKey);
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(menu);
        sendRussian(menu, CyrillicDe);
        QCoreApplication::processEvents();
        QCOMPARE(commands, 1);
        QVERIFY(!QApplication::activePopupWidget());
        window.close();
    }
};

TESSAVINE_TEST_MAIN(LayoutKeysTest)
#include "layout_keys_test.moc"
