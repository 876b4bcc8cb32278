// SPDX-License-Identifier: MIT
// The dialogs from the keyboard and for assistive technology: the swatch grid as one tab stop,
// the sample's picker and the arrow label in keyboard reach, Alt letters, whole-rectangle check
// boxes and buttons, and a minimised dialog coming back.

#include "dialogs/dialog_owner.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Drives the two dialogs with key events, mouse clicks and accessibility calls, and reads the
// effects back from their controls. Each test builds a Dialogs, which adds a DialogOwner to the
// shown main form and opens Form1 or Form2 through the same menu actions a user has. Keys go to
// whatever widget has the focus, so a test that types must first have an active window, which
// openForm2 waits for. Results also show on the main form's strip and in the owner, whose form1()
// and form2() give null once a dialog has closed.
struct Dialogs : ShownForm {
    // Built from the base's form, so it needs the base to be complete. As a member of the derived
    // struct it is also destroyed before the form it refers to.
    std::unique_ptr<DialogOwner> owner = std::make_unique<DialogOwner>(*form);

    // Activation can take a while on a real window system, and QApplication::focusWidget() is null
    // while no window of the program is active, so key() would have no target. A timeout gives a
    // warning and the test goes on. The reference returned belongs to the owner and must not be
    // used after the dialog is discarded.
    Form2& openForm2() {
        form->mnuPaletColor.trigger();
        settle();
        QWidget* window = tk::widgetOf(owner->form2()->window);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("Form2 not active");
        return *owner->form2();
    }
    // Does not wait for activation: the tests here that open Form1 click its widgets directly or
    // change its window state and send it no keys.
    Form1& openForm1() {
        form->mnuEditToolbar.trigger();
        settle();
        return *owner->form1();
    }
};

// Keys go to the focused widget, as the window system sends them.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    // The focused widget is looked up afresh for each key, so a key after Tab goes to the widget
    // that Tab reached. Some widget must have the focus when this is called.
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// Gives the index of the focused swatch, 0 to 63, or -1 when the focus is elsewhere. Lost focus
// therefore fails a comparison and is not mistaken for swatch 0.
int swatchWithFocus(Form2& f) {
    for (int k = 0; k < 64; ++k)
        if (tk::widgetOf(f.PictureColor(k))->hasFocus())
            return k;
    return -1;
}

// Down is the fallback for a name that is not Left, Right or Up, so the words in the table must be
// spelled exactly.
Qt::Key arrow(const QString& name) {
    return name == "Left"    ? Qt::Key_Left
           : name == "Right" ? Qt::Key_Right
           : name == "Up"    ? Qt::Key_Up
                             : Qt::Key_Down;
}

} // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT
  private slots:
    // Text1, the swatches as one stop, "Color", "&OK", the arrow label, and round again.
    void form2TabOrder() {
        Dialogs d;
        Form2& f = d.openForm2();
        QCOMPARE(QApplication::focusWidget(), tk::widgetOf(f.Text1));
        // One swatch stands for all 64. If the grid had a second tab stop, the next Tab would land
        // on it and not on Command1. Text1 closes the list to show that the order goes round.
        const std::vector<QWidget*> expected = {tk::widgetOf(f.PictureColor(0)),
                                                tk::widgetOf(f.Command1), tk::widgetOf(f.Command2),
                                                tk::widgetOf(f.Label1), tk::widgetOf(f.Text1)};
        for (QWidget* next : expected) {
            key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // Swatches are numbered by rows of eight, so Right adds 1 and Down adds 8. "Down Down Right"
    // from swatch 0 gives 8 + 8 + 1 = 17.
    void swatchGrid_data() {
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<int>("swatch");
        QTest::newRow("none") << "" << 0;
        QTest::newRow("right") << "Right" << 1;
        QTest::newRow("down") << "Down" << 8;
        QTest::newRow("down down right") << "Down Down Right" << 17;
        QTest::newRow("left edge") << "Left" << 0;
        QTest::newRow("top edge") << "Up" << 0;
        // Eight steps right from swatch 0 stop at 7. Running on into the next row would give 8.
        QTest::newRow("right edge stays in the row")
            << "Right Right Right Right Right Right Right Right" << 7;
        // Eight steps down stop in the last row, at 7 * 8 = 56.
        QTest::newRow("bottom edge") << "Down Down Down Down Down Down Down Down" << 56;
        // Traced from swatch 0: down to 8, 16 and 24, up to 16, right to 17, left to 16, and the
        // last Left is stopped by the edge.
        QTest::newRow("up again") << "Down Down Down Up Right Left Left" << 16;
    }
    // Tab reaches the grid, the arrows move in it, Space chooses as a click does.
    void swatchGrid() {
        QFETCH(QString, arrows);
        QFETCH(int, swatch);
        Dialogs d;
        Form2& f = d.openForm2();
        key(Qt::Key_Tab);
        // Skipping empty parts makes the "none" row send no arrow at all, so it checks where Tab
        // alone lands.
        for (const QString& a : arrows.split(' ', Qt::SkipEmptyParts))
            key(arrow(a));
        QCOMPARE(swatchWithFocus(f), swatch);
        key(Qt::Key_Space);
        // The expected colour is read from the swatch itself, so this test checks that the right
        // swatch was chosen and not what its colour is.
        const tk::Colour colour = f.PictureColor(swatch).backColor();
        QCOMPARE(f.Picture1.backColor(), colour);
        QCOMPARE(f.Text1.backColor(), colour);
        QCOMPARE(d.form->Shape5(3).backColor(), colour);
        // Out and back in lands where the focus was.
        key(Qt::Key_Tab);
        // Tab goes on to the next control and Backtab returns. A grid that was entered at swatch 0
        // each time would fail in the rows that end on another swatch.
        key(Qt::Key_Backtab);
        QCOMPARE(swatchWithFocus(f), swatch);
    }

    void swatchEnterAndFocusDrawn() {
        Dialogs d;
        Form2& f = d.openForm2();
        QWidget* red = tk::widgetOf(f.PictureColor(17));
        // Taken before any key is sent, while the focus is still in the text box, to have the
        // plain swatch to compare with.
        const QColor unfocused = red->grab().toImage().pixelColor(3, 3);
        key(Qt::Key_Tab);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        // tk::Colour keeps red in its lowest byte, so 0x000000FF is the same red as QColor(255, 0,
        // 0).
        QCOMPARE(f.Picture1.backColor(), tk::Colour(0x000000FF));
        QCOMPARE(d.form->Shape5(0).backColor(), tk::Colour(0x000000FF));
        QCOMPARE(unfocused, QColor(255, 0, 0));
        const QImage focused = red->grab().toImage();
        // The focus mark has to change a pixel near the corner and leave the middle in the
        // swatch's own colour, so that the colour can still be judged.
        QVERIFY(focused.pixelColor(2, 2) != QColor(255, 0, 0));
        QCOMPARE(focused.pixelColor(red->width() / 2, red->height() / 2), QColor(255, 0, 0));
        // A held key's repeats choose nothing more than the first press.
        f.Picture1.setBackColor(0);
        // The last argument marks the event as an auto-repeat, which keyClick does not produce, so
        // it is sent to the swatch by hand. The preview was set to 0 just before; if the repeat
        // chose the swatch, it would turn red again.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(red, &repeat);
        QCOMPARE(f.Picture1.backColor(), tk::Colour(0));
    }

    // A swatch is labelled by its group, "Palet Color", as the focus enters the swatches, and no
    // longer while the arrow keys move it from one swatch to the next.
    void groupLabelsTheSwatchesOnEntering() {
        Dialogs d;
        Form2& f = d.openForm2();
        const auto labels = [&f] {
            QStringList names;
            const int k = swatchWithFocus(f);
            QAccessibleInterface* swatch =
                QAccessible::queryAccessibleInterface(tk::widgetOf(f.PictureColor(k)));
            for (const auto& [label, relation] : swatch->relations(QAccessible::Label))
                names << label->text(QAccessible::Name);
            return names;
        };
        const QStringList group{QStringLiteral("Palet Color")};
        struct Step {
            Qt::Key key;
            int swatch;
            bool grouped;
        };
        const Step steps[] = {{Qt::Key_Tab, 0, true},   {Qt::Key_Right, 1, false},
                              {Qt::Key_Down, 9, false}, {Qt::Key_Up, 1, false},
                              {Qt::Key_Left, 0, false}, {Qt::Key_Left, 0, false},
                              {Qt::Key_Right, 1, false}};
        for (const Step& step : steps) {
            key(step.key);
            QCOMPARE(swatchWithFocus(f), step.swatch);
            QCOMPARE(labels(), step.grouped ? group : QStringList());
        }
        // Out and back in by Tab, the group is said again.
        key(Qt::Key_Tab);
        key(Qt::Key_Backtab);
        QCOMPARE(swatchWithFocus(f), 1);
        QCOMPARE(labels(), group);
    }

    void choosingASwatchIsTold_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("notifications");
        const QStringList told{QStringLiteral("Swatch 17, #FF0000 selected")};
        // A screen reader says itself that Space chose a radio button.
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << QStringList();
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << told;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << told;
    }
    // Chosen by Enter, a swatch tells assistive technology itself that it is now selected.
    void choosingASwatchIsTold() {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(QStringList, notifications);
        Dialogs d;
        Form2& f = d.openForm2();
        for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right})
            key(k);
        QCOMPARE(swatchWithFocus(f), 17);
        key(Qt::Key(qtKey), Qt::KeyboardModifiers(modifiers));
        QVERIFY(QAccessible::queryAccessibleInterface(tk::widgetOf(f.PictureColor(17)))
                    ->state()
                    .checked);
        QAccessibleInterface* dialog =
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.window));
        QStringList told;
        for (int i = 0; i < dialog->childCount(); ++i)
            if (dialog->child(i)->role() == QAccessible::Notification)
                told << dialog->child(i)->text(QAccessible::Name);
        QCOMPARE(told, notifications);
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("pressed");
        for (const char* button : {"Form1 OK", "Form2 OK", "Form2 Color"}) {
            QTest::addRow("%s, return", button)
                << button << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
            QTest::addRow("%s, keypad enter", button)
                << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
            QTest::addRow("%s, ctrl+return", button)
                << button << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        }
    }
    // Return and the keypad's Enter press the focused push button, as Space does: down with the
    // key, clicked as it comes up, once however long it is held. Neither button becomes its
    // window's default.
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(bool, pressed);
        Dialogs d;
        const bool form1 = button.startsWith("Form1");
        const auto open = [&] {
            return form1 ? d.owner->form1() != nullptr : d.owner->form2() != nullptr;
        };
        tk::PushButton* target = nullptr;
        tk::PushButton* other = nullptr;
        if (form1) {
            Form1& f = d.openForm1();
            target = &f.Command1;
        } else {
            Form2& f = d.openForm2();
            target = button.endsWith("OK") ? &f.Command2 : &f.Command1;
            other = button.endsWith("OK") ? &f.Command1 : &f.Command2;
            d.modal.pickerAnswers.push_back(tk::Colour(0x0000FF00));
        }
        QWidget* widget = tk::widgetOf(*target);
        QVERIFY(QTest::qWaitForWindowActive(widget->window()));
        widget->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), widget);
        const auto key = Qt::Key(qtKey);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QTest::keyPress(widget, key, mods);
        // Held, the key repeats: the button stays down and nothing is clicked yet.
        QKeyEvent repeat(QEvent::KeyPress, key, mods, QString(), true);
        QCoreApplication::sendEvent(widget, &repeat);
        QCOMPARE(static_cast<QPushButton*>(widget)->isDown(), pressed);
        QVERIFY(open());
        QVERIFY(d.modal.pickerStarts.empty());
        QTest::keyRelease(widget, key, mods);
        settle();
        if (button.endsWith("OK")) {
            QTRY_COMPARE(open(), !pressed);
        } else {
            QCOMPARE(d.modal.pickerStarts.size(), std::size_t(pressed ? 1 : 0));
            QCOMPARE(d.owner->form2()->Picture1.backColor(),
                     tk::Colour(pressed ? 0x0000FF00 : 0x00FF0000));
        }
        if (!open())
            return;
        for (tk::PushButton* b : {target, other}) {
            if (!b)
                continue;
            auto* push = static_cast<QPushButton*>(tk::widgetOf(*b));
            QVERIFY(!push->isDefault());
            QVERIFY(!push->autoDefault());
        }
    }

    void swatchesForAssistiveTechnology_data() {
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Swatch 0, #FFFFFF";
        QTest::newRow("17") << 17 << "Swatch 17, #FF0000";
        QTest::newRow("22") << 22 << "Swatch 22, #0000FF";
        // The name gives red first, while tk::Colour has red in the lowest byte: the colour
        // 0x000040C0 is spoken as #C04000.
        QTest::newRow("26") << 26 << "Swatch 26, #C04000";
        QTest::newRow("63") << 63 << "Swatch 63, #FFFFFF";
    }
    void swatchesForAssistiveTechnology() {
        QFETCH(int, swatch);
        QFETCH(QString, name);
        Dialogs d;
        Form2& f = d.openForm2();
        QAccessibleInterface* iface =
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.PictureColor(swatch)));
        QCOMPARE(iface->text(QAccessible::Name), name);
        // A radio button tells assistive technology that the swatch is one choice out of a group.
        QCOMPARE(iface->role(), QAccessible::RadioButton);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press may take effect only after events have run, so the comparison is tried again
        // until it holds or times out.
        QTRY_COMPARE(f.Picture1.backColor(), f.PictureColor(swatch).backColor());
        // The preview is a picture, not a button; it and the sample are named for what they are.
        QAccessibleInterface* preview =
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.Picture1));
        QCOMPARE(preview->role(), QAccessible::Graphic);
        QCOMPARE(preview->text(QAccessible::Name), QStringLiteral("Preview"));
        // Either is accepted: no action interface at all, or one that does not offer a press.
        QVERIFY(!preview->actionInterface() || !preview->actionInterface()->actionNames().contains(
                                                   QAccessibleActionInterface::pressAction()));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.Text1))->text(QAccessible::Name),
            QStringLiteral("Sample"));
    }

    void arrowLabelFromTheKeyboard() {
        Dialogs d;
        Form2& f = d.openForm2();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tk::widgetOf(f.Label1));
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hide Preview"));
        // Starting in Text1, the four stops are the swatches, Command1, Command2 and then the
        // label.
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tk::widgetOf(f.Label1));
        const float wide = f.window.outerWidth();
        // Press and release are sent apart to show that the width changes on the release and not
        // on the press, as with a button.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.window.outerWidth(), wide);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.window.outerWidth(), 2270.0f);
    }

    void samplePickerFromTheContextMenu_data() {
        QTest::addColumn<bool>("shiftF10"); // or the context menu as the Menu key sends it
        QTest::newRow("shift+f10") << true;
        QTest::newRow("menu key") << false;
    }
    void samplePickerFromTheContextMenu() {
        QFETCH(bool, shiftF10);
        Dialogs d;
        // Queued before the picker is asked for. The scripted host hands out this green in place
        // of a real colour dialog, which would wait for a user.
        d.modal.pickerAnswers.push_back(tk::Colour(0x0000FF00));
        Form2& f = d.openForm2();
        QWidget* edit = tk::widgetOf(f.Text1);
        QCOMPARE(QApplication::focusWidget(), edit);
        if (shiftF10) {
            key(Qt::Key_F10, Qt::ShiftModifier);
        } else {
            // Reason Keyboard tells the widget that no mouse was involved. The event needs both a
            // local and a screen position.
            QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                      edit->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(edit, &menuKey);
        }
        // The menu may open only once events have run, so the test polls for it.
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* command = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Sample Co&lor...")
                command = a;
        QVERIFY(command);
        // Opened from the keyboard, it starts on its first item that can be chosen.
        QAction* first = nullptr;
        // Editing commands can be disabled, as Undo is with nothing to undo, so the expected item
        // is worked out from the menu and not fixed by position.
        for (QAction* a : menu->actions())
            if (!first && !a->isSeparator() && a->isEnabled() && a->isVisible())
                first = a;
        QTRY_COMPARE(menu->activeAction(), first);
        // The editing commands stay.
        QVERIFY(menu->actions().size() > 4);
        // Nothing runs the event loop between closing and triggering, so the action found above
        // still exists even if the menu is set to be deleted on closing.
        menu->close();
        command->trigger();
        QCOMPARE(d.modal.pickerStarts.size(), std::size_t(1));
        QCOMPARE(f.Text1.backColor(), tk::Colour(0x0000FF00));
        QCOMPARE(f.Text1.text(), std::string("Text1"));
    }

    void altLettersAreNotText_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("alt+p") << Qt::Key_P << int(Qt::AltModifier) << "Text1";
        QTest::newRow("alt+x") << Qt::Key_X << int(Qt::AltModifier) << "Text1";
        QTest::newRow("alt+shift+x")
            << Qt::Key_X << int(Qt::AltModifier | Qt::ShiftModifier) << "Text1";
        // The counter-check: without Alt the same key does reach the text, so the unchanged rows
        // are not just lost key events.
        QTest::newRow("x") << Qt::Key_X << 0 << "Text1x";
    }
    void altLettersAreNotText() {
        QFETCH(Qt::Key, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        Dialogs d;
        Form2& f = d.openForm2();
        auto* edit = static_cast<QLineEdit*>(tk::widgetOf(f.Text1));
        // Puts the cursor at the end and drops any selection. With the text selected, the x would
        // replace it and not make "Text1x".
        edit->end(false);
        // The local variable key from QFETCH hides the helper of that name, so QTest is called
        // directly.
        QTest::keyClick(edit, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QString::fromStdString(f.Text1.text()), text);
    }

    // Alt with the letter a control does use still reaches it from the text box.
    void altWithAUsedLetterStillWorks() {
        Dialogs d;
        Form2& f = d.openForm2();
        // O is the letter of Command2, "&OK", and the key is sent to the text box, which must let
        // it through.
        QTest::keyClick(tk::widgetOf(f.Text1), Qt::Key_O, Qt::AltModifier);
        // The access key presses the button for a moment before it clicks.
        QTRY_VERIFY(!d.owner->form2());
    }

    void wholeRectangleResponds_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("corner");
        for (const char* corner : {"top left", "bottom right", "top right"}) {
            QTest::addRow("Icon Open, %s", corner) << "Check1(0)" << corner;
            QTest::addRow("Form1 OK, %s", corner) << "Command1" << corner;
        }
    }
    void wholeRectangleResponds() {
        QFETCH(QString, control);
        QFETCH(QString, corner);
        Dialogs d;
        Form1& f = d.openForm1();
        // The two controls have different types; the casts give the conditional expression one
        // common type.
        tk::Control& target = control == "Command1" ? static_cast<tk::Control&>(f.Command1)
                                                    : static_cast<tk::Control&>(f.Check1(0));
        QWidget* w = tk::widgetOf(target);
        // Each point lies one pixel inside the edges. The last column is width - 1, so width - 2
        // is one pixel in from it.
        const QPoint at = corner == "top left"       ? QPoint(1, 1)
                          : corner == "bottom right" ? QPoint(w->width() - 2, w->height() - 2)
                                                     : QPoint(w->width() - 2, 1);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        settle();
        // The button shows its click by closing the dialog, the check box by removing the first
        // icon from the strip.
        if (control == "Command1")
            QVERIFY(!d.owner->form1());
        else
            QVERIFY(d.form->IsFirstIconRemoved());
    }

    void minimisedDialogComesBack_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("reopen");
        QTest::newRow("Form1 by its menu item") << "Form1"
                                                << "menu";
        QTest::newRow("Form1 by a double-click") << "Form1"
                                                 << "double-click";
        QTest::newRow("Form2 by its command") << "Form2"
                                              << "menu";
    }
    void minimisedDialogComesBack() {
        QFETCH(QString, dialog);
        QFETCH(QString, reopen);
        Dialogs d;
        tk::Window& window = dialog == "Form1" ? d.openForm1().window : d.openForm2().window;
        QWidget* w = tk::widgetOf(window);
        // Minimised from code, the way a window manager might do it.
        w->showMinimized();
        settle();
        QVERIFY(w->isMinimized());
        // Each route is one that would open the dialog if it were not there yet.
        if (reopen == "double-click")
            doubleClick(d.pane(), ShownForm::spot("bare"));
        else if (dialog == "Form1")
            d.form->mnuEditToolbar.trigger();
        else
            d.form->mnuPaletColor.trigger();
        settle();
        QVERIFY(!w->isMinimized());
        QVERIFY(w->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), w);
        // The owner still has the same window, so the dialog was brought back and not built a
        // second time.
        QCOMPARE(dialog == "Form1" ? tk::widgetOf(d.owner->form1()->window)
                                   : tk::widgetOf(d.owner->form2()->window),
                 w);
    }
};

TESSAVINE_TEST_MAIN(DialogKeysTest)
#include "dialog_keys_test.moc"
