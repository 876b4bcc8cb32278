// SPDX-License-Identifier: MIT
// The strip and the bottom toolbar as assistive technology sees them through QAccessible: roles,
// names, rectangles, actions, and the events that keep a screen reader's picture current.

#include "dialogs/dialog_owner.h"
#include "dialogs/form1.h"
#include "dialogs/form2.h"
#include "strip_fixture.h"
#include "toolkit/accessibility/accessibility.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

namespace {

// Events about the strip and its children, as "Event Name" lines, in the order sent.
QStringList sent;
// The interface whose own events and whose direct children's events record() keeps in `sent`; null
// means none are kept. Tests point it at the strip for the step they measure and set it back to
// null before reading the list, so that the queries that follow and the closing of the form add
// nothing.
QAccessibleInterface* watchedPane = nullptr;

// A type without a case comes out as its number, so an event nobody expected still shows up in a
// compared list instead of being dropped.
QString eventName(QAccessible::Event type) {
    switch (type) {
    case QAccessible::ObjectShow:
        return "ObjectShow";
    case QAccessible::ObjectHide:
        return "ObjectHide";
    case QAccessible::ObjectReorder:
        return "ObjectReorder";
    case QAccessible::LocationChanged:
        return "LocationChanged";
    case QAccessible::VisibleDataChanged:
        return "VisibleDataChanged";
    case QAccessible::Focus:
        return "Focus";
    default:
        return QString::number(int(type));
    }
}

// Description changes of the controls that say a colour, as "Name description".
QStringList descriptions;

// The focus and selection events of text fields, as "Event Name".
QStringList fieldEvents;

// Controls that went out of sight or came back, as "ObjectHide Name" or "ObjectShow Name".
QStringList sightChanges;

void record(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface && event->type() == QAccessible::DescriptionChanged)
        descriptions << iface->text(QAccessible::Name) + " " +
                            iface->text(QAccessible::Description);
    if (iface &&
        (event->type() == QAccessible::ObjectHide || event->type() == QAccessible::ObjectShow) &&
        !iface->text(QAccessible::Name).isEmpty())
        sightChanges << eventName(event->type()) + " " + iface->text(QAccessible::Name);
    if (iface && qobject_cast<QLineEdit*>(event->object()) &&
        (event->type() == QAccessible::Focus || event->type() == QAccessible::TextSelectionChanged))
        fieldEvents << (event->type() == QAccessible::Focus ? "Focus " : "TextSelectionChanged ") +
                           iface->text(QAccessible::Name);
    if (!iface || !watchedPane || (iface != watchedPane && iface->parent() != watchedPane))
        return;
    sent << eventName(event->type()) + " " + iface->text(QAccessible::Name);
}

// Names come in child index order, so comparing the list also checks the order in which a screen
// reader steps through the strip.
QStringList childNames(QAccessibleInterface* pane) {
    QStringList names;
    for (int i = 0; i < pane->childCount(); ++i)
        names << pane->child(i)->text(QAccessible::Name);
    return names;
}

// Gives the first child with exactly this name, or null when there is none. Most callers use the
// result at once, so the child they ask for has to be on the strip at that moment.
QAccessibleInterface* childNamed(QAccessibleInterface* pane, const QString& name) {
    for (int i = 0; i < pane->childCount(); ++i)
        if (pane->child(i)->text(QAccessible::Name) == name)
            return pane->child(i);
    return nullptr;
}

const QString Hint = QStringLiteral("Кликните правой кнопкой мыши или дабл кликом (Right Click)");

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt discards accessibility updates while accessibility is inactive, so without the wait the
    // tests could run with a handler that is never called and find their event lists empty.
    void initTestCase() {
        QAccessible::installUpdateHandler(&record);
        // The bridge turns itself on once it has found the accessibility bus.
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
    // Runs before each test and each data row. It leaves `descriptions` alone; the test that reads
    // that list clears it itself, just before the step it measures.
    void init() { sent.clear(); }

    void stripIsAToolBarOfNamedButtons() {
        ShownForm s;
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(s.pane());
        QVERIFY(pane);
        QCOMPARE(pane->role(), QAccessible::ToolBar);
        QCOMPARE(pane->text(QAccessible::Name), QStringLiteral("Toolbar"));
        QCOMPARE(childNames(pane), (QStringList{"Cut", "Undo", "Redo", "Copy", "Print", "Paste",
                                                "Delete", "Find", Hint}));
        // Goes through the same children by index, by parent and by screen position, which must
        // all agree. Indexes 0 to 7 are the icons and 8 is the hint.
        for (int i = 0; i < pane->childCount(); ++i) {
            QAccessibleInterface* child = pane->child(i);
            QCOMPARE(child->parent(), pane);
            QCOMPARE(pane->indexOfChild(child), i);
            QCOMPARE(child->role(), i < 8 ? QAccessible::Button : QAccessible::StaticText);
            // The hint is excused from lying wholly inside the pane, but its centre must still
            // lead back to it through childAt().
            QVERIFY(pane->rect().contains(child->rect()) || i == 8);
            QCOMPARE(pane->childAt(child->rect().center().x(), child->rect().center().y()), child);
        }
        // Each rectangle is where the icon is drawn, on the screen.
        const QPoint origin = s.pane()->mapToGlobal(QPoint(0, 0));
        // Accessible rectangles are in screen coordinates, hence the mapped origin. Cut starts at
        // x 9 and Find, seven icons on, at 168; the 159 between them does not divide by seven, so
        // an icon's place cannot be worked out from its index and one fixed step.
        QCOMPARE(childNamed(pane, "Cut")->rect(), QRect(origin + QPoint(9, 8), QSize(16, 16)));
        QCOMPARE(childNamed(pane, "Find")->rect(), QRect(origin + QPoint(168, 8), QSize(16, 16)));
        QCOMPARE(childNamed(pane, Hint)->rect(), QRect(origin + QPoint(224, 8), QSize(321, 17)));
        // Icons are pressed and focused; the hint only read.
        auto* action = childNamed(pane, "Copy")->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(!childNamed(pane, Hint)->actionInterface());
    }

    void pressActionClicksAsTheLeftButtonDoes() {
        ShownForm s;
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(s.pane());
        childNamed(pane, "Cut")
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // Later, from the event loop, so that the message box does not block the caller.
        QVERIFY(s.modal.messages.empty());
        // Runs the event loop until the queued press has been carried out. The same press also
        // leaves its mark on the strip: Image4 then shows picture 5.
        QTRY_COMPARE(s.modal.messages.size(), std::size_t(1));
        QCOMPARE(s.modal.messages[0].text, std::string("Click Cut"));
        QCOMPARE(s.form->Image4.picture().index, 5);

        // Undo changes its picture but brings up no message, so the count stays at the one from
        // Cut. The press is queued like the first, so settle() has to come before the checks.
        childNamed(pane, "Undo")
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
        QCOMPARE(s.form->Image8.picture().index, 8);
    }

    // Each change is made on a strip prepared by the steps before it; the events are those the
    // change alone sends, in any order, except that the list of children changes last.
    void changesAreAnnounced_data() {
        // `before` and `change` each name one step understood by the lambda in
        // changesAreAnnounced(); an empty `before` starts from the strip as first shown.
        // `children` is the list of names expected afterwards.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("children");
        const QStringList all = {"Cut",   "Undo",   "Redo", "Copy", "Print",
                                 "Paste", "Delete", "Find", Hint};
        // Taking Cut away shifts the seven icons after it. The hint is not listed: it keeps its
        // place, and a move reported for it would fail the row.
        const QStringList movedWhenRemoved = {"LocationChanged Undo",  "LocationChanged Redo",
                                              "LocationChanged Copy",  "LocationChanged Print",
                                              "LocationChanged Paste", "LocationChanged Delete",
                                              "LocationChanged Find"};
        // Nine events in all: seven moves, one hide for Cut and one reorder for the strip. mid(1)
        // drops Cut from the expected children.
        QTest::newRow("first icon off")
            << ""
            << "toggle" << movedWhenRemoved + QStringList{"ObjectHide Cut", "ObjectReorder Toolbar"}
            << all.mid(1);
        // The second toggle undoes the first, so the same seven icons move again and Cut is shown
        // rather than hidden.
        QTest::newRow("first icon back")
            << "toggle"
            << "toggle" << movedWhenRemoved + QStringList{"ObjectShow Cut", "ObjectReorder Toolbar"}
            << all;
        // The toggle has already produced this layout, so applying it once more must send nothing:
        // events follow real changes, not calls.
        QTest::newRow("the same layout again") << "toggle"
                                               << "removed layout" << QStringList{} << all.mid(1);
        // Steps name the form's control and events name the accessible child, so Image8 here is
        // Undo, and Image2 in the next row is Delete.
        QTest::newRow("pressed picture")
            << ""
            << "press Image8" << QStringList{"VisibleDataChanged Undo"} << all;
        QTest::newRow("hovered picture")
            << ""
            << "hover Image2" << QStringList{"VisibleDataChanged Delete"} << all;
        // Hovering here changes no picture, and the frame drawn round an icon is not something to
        // announce, so the list stays empty.
        QTest::newRow("a frame only") << ""
                                      << "hover Image6" << QStringList{} << all;
        // One event for the strip stands for everything on it: the icons send no hide of their own
        // and remain its children.
        QTest::newRow("strip hidden") << ""
                                      << "hide" << QStringList{"ObjectHide Toolbar"} << all;
    }
    void changesAreAnnounced() {
        QFETCH(QString, before);
        QFETCH(QString, change);
        QFETCH(QStringList, events);
        QFETCH(QStringList, children);
        ShownForm s;
        watchedPane = QAccessible::queryAccessibleInterface(s.pane());
        // section(' ', 1) is everything after the first space, so "press Image8" gives "Image8". A
        // step that matches no branch only settles, so a misspelt one looks like a change that
        // sends nothing.
        const auto step = [&](const QString& what) {
            if (what == "toggle")
                s.form->ToggleFirstIcon();
            else if (what == "removed layout")
                s.form->ApplyIconRemovedLayout();
            else if (what == "hide")
                s.form->mnuHideToolbar.trigger();
            else if (what.startsWith("press"))
                press(s.pane(), ShownForm::spot(what.section(' ', 1)));
            else if (what.startsWith("hover"))
                moveTo(s.pane(), ShownForm::spot(what.section(' ', 1)));
            settle();
        };
        // The pane is already watched while the form comes up and the preparing step runs, so
        // their events are in `sent` too. Settling and then clearing leaves only what the change
        // itself sends.
        if (!before.isEmpty())
            step(before);
        settle();
        sent.clear();
        step(change);
        watchedPane = nullptr;
        // Has to come before the sort below, which loses the order of arrival.
        if (sent.contains("ObjectReorder Toolbar"))
            QCOMPARE(sent.last(), QStringLiteral("ObjectReorder Toolbar"));
        // Both sides are sorted because the order within a change is left open. Repeats still
        // count: an event sent twice makes the joined texts differ.
        sent.sort();
        events.sort();
        QCOMPARE(sent.join(" | "), events.join(" | "));
        QCOMPARE(childNames(QAccessible::queryAccessibleInterface(s.pane())), children);
    }

    void keyboardFocusIsAnnouncedAndReported() {
        ShownForm s;
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(s.pane());
        // Watching starts before the focus action, so that the event it causes is caught.
        watchedPane = pane;
        QWidget* window = tk::widgetOf(s.form->window);
        window->activateWindow();
        // A widget gets the keyboard focus only in the active window, so hasFocus() below would
        // stay false without this wait.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(!pane->focusChild());
        childNamed(pane, "Redo")
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_VERIFY(s.pane()->hasFocus());
        watchedPane = nullptr;
        QVERIFY(sent.contains("Focus Redo"));
        QCOMPARE(pane->focusChild(), childNamed(pane, "Redo"));
        QVERIFY(childNamed(pane, "Redo")->state().focused);
        QVERIFY(!childNamed(pane, "Undo")->state().focused);
        QCOMPARE(s.visibleFrame(), 2);
    }

    // Back from another window (a message box, a menu), the icon that had the focus gets it back,
    // and Qt's word that the pane took the focus is followed by the icon's; the pane itself never
    // claims the focus while an icon holds it.
    void focusComesBackToTheIcon() {
        ShownForm s;
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(s.pane());
        QWidget* window = tk::widgetOf(s.form->window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        childNamed(pane, "Undo")
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::setFocusAction());
        QTRY_COMPARE(pane->focusChild(), childNamed(pane, "Undo"));
        // While an icon holds the focus the pane reports that it can take it, but not that it has
        // it, so a screen reader finds one focused object instead of two.
        QVERIFY(!pane->state().focused);
        QVERIFY(pane->state().focusable);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // The icon gives up the focus with its window; that makes its later return a real change
        // to announce.
        QVERIFY(!pane->focusChild());
        // Lets the events of losing the focus arrive before recording starts, so that they are not
        // mistaken for those of its return.
        settle();
        watchedPane = pane;
        sent.clear();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(sent.contains("Focus Undo"));
        watchedPane = nullptr;
        // Only focus events matter here. One for the pane may come first, but Undo's must be last
        // and must appear exactly once.
        QStringList focus = sent.filter(QRegularExpression("^Focus "));
        QCOMPARE(focus.last(), QStringLiteral("Focus Undo"));
        QCOMPARE(focus.count("Focus Undo"), 1);
        QCOMPARE(pane->focusChild(), childNamed(pane, "Undo"));
        QVERIFY(childNamed(pane, "Undo")->state().focused);
        QVERIFY(!pane->state().focused);
    }

    void dialogsAreDialogs() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuEditToolbar.trigger();
        s.form->mnuPaletColor.trigger();
        settle();
        // Both dialogs go through the same checks, each paired with the caption it must report as
        // its name.
        for (auto [window, caption] : {std::pair{&owner.form1()->window, "Form1"},
                                       std::pair{&owner.form2()->window, "Form2"}}) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(tk::widgetOf(*window));
            QCOMPARE(iface->role(), QAccessible::Dialog);
            QCOMPARE(iface->text(QAccessible::Name), QString(caption));
            QVERIFY(iface->childCount() > 0);
            // Still the modeless frame it was, owned by the main window.
            QWidget* widget = tk::widgetOf(*window);
            QCOMPARE(widget->parentWidget(), tk::widgetOf(s.form->window));
            QVERIFY(!widget->isModal());
        }
    }

    // Choosing a swatch checks it alone; the preview and the sample say their colour, and tell
    // when it changes.
    void chosenSwatchAndTheColoursShown() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        Form2& f = *owner.form2();
        const auto iface = [](tk::Control& c) {
            return QAccessible::queryAccessibleInterface(tk::widgetOf(c));
        };
        QAccessibleInterface* preview = iface(f.Picture1);
        QAccessibleInterface* sample = iface(f.Text1);
        // The preview starts out blue, which decides what the first swatch pressed below may
        // announce. The sample is compared with its own background, in capitals because
        // QColor::name() gives lower-case digits.
        QCOMPARE(preview->text(QAccessible::Description), QStringLiteral("#0000FF"));
        QCOMPARE(sample->text(QAccessible::Description),
                 tk::widgetOf(f.Text1)->palette().color(QPalette::Base).name().toUpper());
        for (int k = 0; k < 64; ++k)
            QVERIFY(iface(f.PictureColor(k))->state().checkable &&
                    !iface(f.PictureColor(k))->state().checked);
        // record() collects description changes during the other tests as well, and while this
        // dialog opens.
        descriptions.clear();
        // Swatch 22 is blue, like the preview, so pressing it changes only the sample. Swatch 17
        // is red and changes both, the preview first. Two presses therefore give three lines.
        for (int k : {22, 17}) {
            iface(f.PictureColor(k))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(f.Picture1.backColor(), f.PictureColor(k).backColor());
        }
        // Swatch 22 was chosen first and must have lost its check to 17.
        for (int k = 0; k < 64; ++k)
            QCOMPARE(iface(f.PictureColor(k))->state().checked, k == 17);
        QCOMPARE(preview->text(QAccessible::Description), QStringLiteral("#FF0000"));
        QCOMPARE(sample->text(QAccessible::Description), QStringLiteral("#FF0000"));
        // The preview was blue already: no word of a change that did not happen.
        QCOMPARE(descriptions,
                 (QStringList{"Sample #0000FF", "Preview #FF0000", "Sample #FF0000"}));
    }

    // Entering the sample by Tab selects its text, and the word that the sample took the focus
    // says the selection too: it is not told before, on its own. Once the sample has the focus, a
    // change of the selection is told.
    void selectionIsToldOnceOnEnteringAField() {
        tk::AccessibleEventFilter filter; // in front of the recorder
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        Form2& f = *owner.form2();
        QWidget* window = tk::widgetOf(f.window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* sample = static_cast<QLineEdit*>(tk::widgetOf(f.Text1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!sample->hasFocus());
        fieldEvents.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(sample->hasFocus());
        QCOMPARE(sample->selectedText(), QStringLiteral("Text1"));
        QCOMPARE(fieldEvents, QStringList{"Focus Sample"});
        QTest::keyClick(sample, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(fieldEvents, (QStringList{"Focus Sample", "TextSelectionChanged Sample"}));
    }

    // A spin box's field hands its focus to the spin box: once the spin box has been said to have
    // the focus, a change of the field's selection is told.
    void selectionInAFocusedSpinBoxIsTold() {
        tk::AccessibleEventFilter filter; // in front of the recorder
        QWidget window;
        auto* spin = new QSpinBox(&window);
        spin->setValue(42);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        spin->setFocus(Qt::OtherFocusReason);
        QVERIFY(spin->hasFocus());
        auto* field = spin->findChild<QLineEdit*>();
        QVERIFY(field);
        fieldEvents.clear();
        field->selectAll();
        QVERIFY(fieldEvents.contains(
            QStringLiteral("TextSelectionChanged ") +
            QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name)));
    }

    // The choice lasts for one opening: opened again, the dialog is built afresh and no swatch is
    // selected, while the preview and the sample keep the colour chosen.
    void chosenSwatchLastsForOneOpening() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        const auto iface = [](tk::Control& c) {
            return QAccessible::queryAccessibleInterface(tk::widgetOf(c));
        };
        iface(owner.form2()->PictureColor(17))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(iface(owner.form2()->PictureColor(17))->state().checked);
        owner.form2()->Command2.onClick();
        QTRY_VERIFY(!owner.form2());
        s.form->mnuPaletColor.trigger();
        settle();
        Form2& f = *owner.form2();
        QCOMPARE(iface(f.Picture1)->text(QAccessible::Description), QStringLiteral("#FF0000"));
        QCOMPARE(iface(f.Text1)->text(QAccessible::Description), QStringLiteral("#FF0000"));
        for (int k = 0; k < 64; ++k)
            QVERIFY(!iface(f.PictureColor(k))->state().checked);
    }

    // Narrowed, the dialog shows no preview, and the arrow that narrowed it can do no more.
    void narrowedDialogHidesThePreview() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        Form2& f = *owner.form2();
        QAccessibleInterface* preview =
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.Picture1));
        QAccessibleInterface* arrow = QAccessible::queryAccessibleInterface(tk::widgetOf(f.Label1));
        QVERIFY(!preview->state().invisible && !preview->state().offscreen);
        QVERIFY(!arrow->state().disabled);
        sightChanges.clear();
        f.Label1.onClick();
        settle();
        QVERIFY(preview->state().invisible);
        QVERIFY(preview->state().offscreen);
        QVERIFY(arrow->state().disabled);
        // Assistive technology is told as it happens that the preview went out of sight, and a
        // notification of the dialog says so in words.
        QCOMPARE(sightChanges, (QStringList{"ObjectHide Preview", "ObjectShow Preview hidden"}));
        QAccessibleInterface* dialog =
            QAccessible::queryAccessibleInterface(tk::widgetOf(f.window));
        QStringList notifications;
        for (int i = 0; i < dialog->childCount(); ++i)
            if (dialog->child(i)->role() == QAccessible::Notification)
                notifications << dialog->child(i)->text(QAccessible::Name);
        QCOMPARE(notifications, QStringList{"Preview hidden"});
        QVERIFY(!arrow->state().invisible);
        // What a click does is unchanged: it still narrows to the same width.
        const float narrow = f.window.outerWidth();
        arrow->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        QCOMPARE(f.window.outerWidth(), narrow);
        QVERIFY(!QAccessible::queryAccessibleInterface(tk::widgetOf(f.Text1))->state().invisible);
    }

    void bottomToolbarButtonsAreNamed() {
        ShownForm s;
        auto* toolbar = static_cast<QToolBar*>(tk::bottomToolbarOf(s.form->window));
        QStringList names;
        // A separator has no tool button behind it, so it is skipped before the cast is checked.
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator())
                continue;
            auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
            QVERIFY(button);
            // With the tool tip empty, the accessible name cannot have been borrowed from it.
            QVERIFY(button->toolTip().isEmpty());
            names << QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
        }
        QCOMPARE(names, (QStringList{"Cut", "Copy", "Paste", "Print"}));
    }
};

TESSAVINE_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
