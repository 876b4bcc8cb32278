// SPDX-License-Identifier: MIT
// Pointer feedback on the strip: hover frames, pressed and hovered pictures, the cut message.

#include "strip_fixture.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <malloc.h>

// Puts the pointer back where it was, so that the next test's window does not appear under it.
struct CursorKept {
    const QPoint at = QCursor::pos();
    ~CursorKept() { QCursor::setPos(at); }
};

// The pointer's comings and goings and the window's blocking, as the strip receives them.
class PaneEvents : public QObject {
  public:
    explicit PaneEvents(QWidget* pane) : pane_(pane) { pane_->installEventFilter(this); }
    ~PaneEvents() override { pane_->removeEventFilter(this); }
    QList<QEvent::Type> types;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
        case QEvent::MouseMove:
            types.append(event->type());
            break;
        default:
            break;
        }
        return false;
    }

  private:
    QWidget* pane_;
};

class FeedbackTest : public QObject {
    Q_OBJECT

    // Steps: "m X" moves over X (a spot name, or "doc" for the document area), "p X"/"r X"
    // press/release the left button at X ("P"/"R" the right one), "d X" clicks there and presses
    // again as the second press of a double-click, held. Moves while a button is held carry it, as
    // the window system reports them.
    static void play(ShownForm& s, const QString& script) {
        Qt::MouseButtons held;
        for (const QString& raw : script.split(';', Qt::SkipEmptyParts)) {
            const QStringList step = raw.trimmed().split(' ');
            const QString verb = step[0], where = step[1];
            QWidget* target = where == "doc" ? s.documents() : s.pane();
            const QPoint at = where == "doc" ? QPoint(100, 100) : ShownForm::spot(where);
            const Qt::MouseButton button =
                (verb == "P" || verb == "R") ? Qt::RightButton : Qt::LeftButton;
            if (verb == "m") {
                moveTo(target, at, held);
            } else if (verb == "d") {
                held |= button;
                doublePress(target, at, button);
            } else if (verb == "p" || verb == "P") {
                held |= button;
                sendMouse(target, QEvent::MouseButtonPress, at, button, held);
            } else {
                held &= ~button;
                sendMouse(target, QEvent::MouseButtonRelease, at, button, held);
            }
        }
    }

  private slots:
    void stateMachine_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QList<int>>("pictures"); // Image4, Image8, Image7, Image5, Image2, Image3
        const QList<int> normal = {5, 8, 9, 4, 11, 13};
        QTest::newRow("start") << "" << -1 << normal;
        QTest::newRow("over cut") << "m Image4" << 0 << normal;
        const char* icons[] = {"Image4", "Image8", "Image7", "Image6",
                               "Image5", "Image1", "Image2", "Image3"};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("over %s", icons[i]) << QString("m bare; m %1").arg(icons[i]) << i
                                               << (i == 6   ? QList<int>{5, 8, 9, 4, 12, 13}
                                                   : i == 7 ? QList<int>{5, 8, 9, 4, 11, 14}
                                                            : normal);
        QTest::newRow("straight from icon to icon") << "m Image4; m Image8" << 1 << normal;
        QTest::newRow("slow walk ends on the bare strip")
            << "m Image4; m bare; m Image8; m bare; m Image2; m bare; m Image3; m bare" << -1
            << normal;
        QTest::newRow("delete then find keep both black")
            << "m Image2; m Image3" << 7 << QList<int>{5, 8, 9, 4, 12, 14};
        QTest::newRow("bare strip restores both") << "m Image2; m Image3; m bare" << -1 << normal;
        QTest::newRow("document area hides the frame, black stays")
            << "m Image2; m doc" << -1 << QList<int>{5, 8, 9, 4, 12, 13};
        QTest::newRow("another icon does not restore find")
            << "m Image3; m Image8" << 1 << QList<int>{5, 8, 9, 4, 11, 14};
        QTest::newRow("label leaves the frame") << "m Image6; m label" << 3 << normal;
        QTest::newRow("press print")
            << "m Image5; p Image5" << 4 << QList<int>{5, 8, 9, 10, 11, 13};
        QTest::newRow("release print") << "m Image5; p Image5; r Image5" << 4 << normal;
        QTest::newRow("right press print")
            << "m Image5; P Image5" << 4 << QList<int>{5, 8, 9, 10, 11, 13};
        QTest::newRow("second press of a double-click on print shows no pressed printer")
            << "m Image5; d Image5" << 4 << normal;
        QTest::newRow("press undo") << "p Image8" << -1 << QList<int>{5, 6, 9, 4, 11, 13};
        QTest::newRow("press redo") << "p Image7" << -1 << QList<int>{5, 8, 7, 4, 11, 13};
        QTest::newRow("press cut") << "p Image4" << -1 << QList<int>{1, 8, 9, 4, 11, 13};
        QTest::newRow("press copy, paste, delete, find change nothing")
            << "p Image6; r Image6; p Image1; r Image1; p Image2; r Image2; p Image3; r Image3"
            << -1 << normal;
        QTest::newRow("drag off cut keeps its frame and restores its picture")
            << "m Image4; p Image4; m bare; m Image8; r bare" << 0 << normal;
        QTest::newRow("drag from the bare strip over an icon reports to the strip")
            << "m Image4; p bare; m Image2; r Image2" << -1 << normal;
    }
    void stateMachine() {
        QFETCH(QString, script);
        QFETCH(int, frame);
        QFETCH(QList<int>, pictures);
        ShownForm s;
        play(s, script);
        MDIForm1& f = *s.form;
        QCOMPARE(s.visibleFrame(), frame);
        const QList<int> seen = {f.Image4.picture().index, f.Image8.picture().index,
                                 f.Image7.picture().index, f.Image5.picture().index,
                                 f.Image2.picture().index, f.Image3.picture().index};
        QCOMPARE(seen, pictures);
        QCOMPARE(f.Image6.picture().index, 2);
        QCOMPARE(f.Image1.picture().index, 3);
        QVERIFY(s.modal.messages.empty());
        QVERIFY(s.modal.popups.empty());
    }

    void clickOnCut() {
        ShownForm s;
        MDIForm1& f = *s.form;
        int pictureWhileShown = 0, frameWhileShown = -3;
        QRegion paintedWhileShown;
        s.modal.whileMessageShown = [&] {
            pictureWhileShown = f.Image4.picture().index;
            frameWhileShown = s.visibleFrame();
            paintedWhileShown = paintedAfterChange(f.Picture1);
        };
        play(s, "m Image4");
        settle();
        f.Picture1.recordPaints();
        play(s, "p Image4; r Image4");
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
        QCOMPARE(s.modal.messages[0].text, std::string("Click Cut"));
        QCOMPARE(s.modal.messages[0].style, 0);
        QCOMPARE(s.modal.messages[0].title, std::string("Tessavine"));
        QCOMPARE(pictureWhileShown, 5);
        QCOMPARE(frameWhileShown, -1);
        QCOMPARE(s.visibleFrame(), -1);
        // The frame is gone from the screen while the box is up, not only once it closes.
        QCOMPARE(paintedWhileShown, QRegion(QRect(7, 6, 20, 20)));
    }

    // A double-click is press, release, the second press as a double-click event, release: the
    // first release clicks, the second does not, so the message comes once. The pressed picture
    // shows for the first press only and is gone at the end.
    void doubleClickOnCutClicksOnce() {
        ShownForm s;
        MDIForm1& f = *s.form;
        std::vector<int> picturesWhileShown;
        s.modal.whileMessageShown = [&] { picturesWhileShown.push_back(f.Image4.picture().index); };
        play(s, "m Image4");
        doubleClick(s.pane(), ShownForm::spot("Image4"));
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
        QCOMPARE(s.modal.messages[0].text, std::string("Click Cut"));
        QCOMPARE(picturesWhileShown, std::vector<int>{5});
        QCOMPARE(f.Image4.picture().index, 5);
        QVERIFY(s.modal.popups.empty());
        // The next plain click is a click again.
        click(s.pane(), ShownForm::spot("Image4"));
        QCOMPARE(s.modal.messages.size(), std::size_t(2));
    }

    void onlyTheLeftButtonClicksCut() {
        ShownForm s;
        play(s, "P Image4; R Image4");
        QVERIFY(s.modal.messages.empty());
        QVERIFY(s.modal.popups.empty());
    }

    void hiddenStripGetsNothingButDocumentMovesStillHide() {
        ShownForm s;
        MDIForm1& f = *s.form;
        play(s, "m Image2");
        f.mnuHideToolbar.trigger();
        settle();
        QVERIFY(!s.pane()->isVisible());
        QCOMPARE(s.visibleFrame(), 6);
        play(s, "m doc");
        QCOMPARE(s.visibleFrame(), -1);
        QCOMPARE(f.Image2.picture().index, 12); // shows black again when the strip comes back
        f.mnuHideToolbar.trigger();
        settle();
        QCOMPARE(f.Image2.picture().index, 12);
    }

    void removedCutIsNeverReached() {
        ShownForm s;
        MDIForm1& f = *s.form;
        f.ApplyIconRemovedLayout();
        play(s, "m Image4; p Image4; r Image4");
        play(s, "m bare");
        for (int x = 0; x < 20; ++x) {
            moveTo(s.pane(), QPoint(x, 16));
            QVERIFY(!f.Shape5(0).visible());
        }
        QVERIFY(s.modal.messages.empty());
        QCOMPARE(f.Image4.picture().index, 5);
    }

    // After a restart in the removed layout the cut icon is visible at -210: its last two pixels
    // on the strip answer like the whole icon.
    void restoredSliverAnswers() {
        ShownForm s;
        MDIForm1& f = *s.form;
        f.ApplyIconRemovedLayout();
        f.Image4.setVisible(true);
        moveTo(s.pane(), QPoint(1, 16));
        QCOMPARE(s.visibleFrame(), 0);
        QCOMPARE(f.Shape5(0).left(), -190.0f);
        moveTo(s.pane(), QPoint(3, 16));
        QCOMPARE(s.visibleFrame(), -1);
    }

    // Moving within one icon hides and shows the same frame each time: nothing may repaint.
    // Moving to the next icon repaints exactly the two frames.
    void repaintsOnlyWhatChanged() {
        ShownForm s;
        moveTo(s.pane(), QPoint(12, 12));
        settle();
        s.form->Picture1.recordPaints();
        for (int x = 10; x < 25; ++x)
            moveTo(s.pane(), QPoint(x, 16));
        settle();
        QVERIFY2(s.form->Picture1.paintLog().empty(), "moves inside one icon repainted the strip");

        moveTo(s.pane(), ShownForm::spot("Image8"));
        QCOMPARE(paintedAfterChange(s.form->Picture1),
                 QRegion(QRect(7, 6, 20, 20)) + QRegion(QRect(26, 6, 20, 20)));

        s.form->Picture1.recordPaints();
        moveTo(s.pane(), QPoint(210, 20));
        moveTo(s.pane(), QPoint(211, 20));
        QCOMPARE(paintedAfterChange(s.form->Picture1), QRegion(QRect(26, 6, 20, 20)));
    }

    // A move that ends where it started (each hover handler hides every frame and shows one) must
    // cost nothing beyond its handler: no deferred check, no repaint request, no timer. A real
    // change shows that the count would see them.
    void unchangedMovesPostNothing_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<bool>("changes");
        QTest::newRow("inside one icon") << "m Image4"
                                         << "m Image4; m Image4; m Image4" << false;
        QTest::newRow("over the bare strip") << "m bare"
                                             << "m bare; m bare" << false;
        QTest::newRow("over the document area") << "m doc"
                                                << "m doc; m doc" << false;
        QTest::newRow("over delete, black already") << "m Image2"
                                                    << "m Image2; m Image2" << false;
        QTest::newRow("onto another icon") << "m Image4"
                                           << "m Image8" << true;
        QTest::newRow("onto the document area") << "m Image4"
                                                << "m doc" << true;
    }
    void unchangedMovesPostNothing() {
        QFETCH(QString, before);
        QFETCH(QString, moves);
        QFETCH(bool, changes);
        ShownForm s;
        play(s, before);
        settle();
        play(s, moves);
        const QStringList delivered = deliveredAfterwards();
        if (changes)
            QVERIFY2(!delivered.isEmpty(), "a real change asked for no repaint");
        else
            QVERIFY2(delivered.isEmpty(), qPrintable(delivered.join(", ")));
    }

    // The pointer comes to rest over the strip without a move over it: the window appears under
    // it, a popup over it closes, the strip is shown beneath it. The entry shows what lies under
    // the pointer, as a move there would; where the window system sends a move after the entry
    // (X11), the move finds everything done and repaints nothing more.
    void enteringWithoutAMove_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("thenMove");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("deletePicture"); // Image2's
        QTest::newRow("onto cut") << ""
                                  << "Image4" << false << 0 << 11;
        QTest::newRow("onto delete") << ""
                                     << "Image2" << false << 6 << 12;
        QTest::newRow("onto the bare strip, after delete") << "m Image2"
                                                           << "bare" << false << -1 << 11;
        QTest::newRow("onto the label, after copy") << "m Image6"
                                                    << "label" << false << 3 << 11;
        QTest::newRow("onto cut, then a move there") << ""
                                                     << "Image4" << true << 0 << 11;
        QTest::newRow("onto delete, then a move there") << "m bare"
                                                        << "Image2" << true << 6 << 12;
    }
    void enteringWithoutAMove() {
        QFETCH(QString, before);
        QFETCH(QString, at);
        QFETCH(bool, thenMove);
        QFETCH(int, frame);
        QFETCH(int, deletePicture);
        ShownForm s;
        play(s, before);
        settle();
        s.form->Picture1.recordPaints();
        const QPoint spot = ShownForm::spot(at);
        QEnterEvent enter{QPointF(spot), QPointF(spot), QPointF(s.pane()->mapToGlobal(spot))};
        QCoreApplication::sendEvent(s.pane(), &enter);
        QCOMPARE(s.visibleFrame(), frame);
        QCOMPARE(s.form->Image2.picture().index, deletePicture);
        if (thenMove) {
            settle();
            s.form->Picture1.recordPaints();
            moveTo(s.pane(), spot);
            QCOMPARE(s.visibleFrame(), frame);
            QCOMPARE(s.form->Image2.picture().index, deletePicture);
            const QStringList delivered = deliveredAfterwards();
            QVERIFY2(delivered.isEmpty(), qPrintable(delivered.join(", ")));
            QVERIFY(s.form->Picture1.paintLog().empty());
        }
        QVERIFY(s.modal.messages.empty() && s.modal.popups.empty());
    }

    // A right press on the bare strip opens the popup, whose grab the window system may keep the
    // release from: the strip is left, then entered over cut once the popup has closed, while Qt
    // still holds the right button down. The entry shows cut's frame all the same.
    void enteringAfterAPopupTookTheRelease() {
        ShownForm s;
        QWindow* window = tk::widgetOf(s.form->window)->windowHandle();
        const auto inWindow = [&](const char* at) {
            return s.pane()->mapTo(s.pane()->window(), ShownForm::spot(at));
        };
        QTest::mouseMove(window, inWindow("bare"));
        QTest::mousePress(window, Qt::RightButton, {}, inWindow("bare"));
        QCOMPARE(s.modal.popups.size(), std::size_t(1));
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::RightButton);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(s.pane(), &leave);
        const QPoint spot = ShownForm::spot("Image4");
        QEnterEvent enter{QPointF(spot), QPointF(spot), QPointF(s.pane()->mapToGlobal(spot))};
        QCoreApplication::sendEvent(s.pane(), &enter);
        const int frame = s.visibleFrame();
        // Qt's buttons are the process's: the lost release comes at last, for the tests after.
        QTest::mouseRelease(window, Qt::RightButton, {}, inWindow("Image4"));
        QCOMPARE(frame, 0);
    }

    // The "Click Cut" box is the desktop's own here, answered from the keyboard as a user does,
    // with the pointer left where it was or moved while the box was up. Qt blocks the main window
    // while the box shows and, once the box has closed, enters the strip at the pointer without a
    // move: that entry is no move over the strip, so no frame shows until a move comes. From the
    // keyboard the focused cut shows its frame again as the focus comes back.
    void boxClosedUnderTheRestingPointer_data() {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("movedTo"); // while the box is up; empty: not moved
        QTest::addColumn<int>("frame");       // once the box has closed
        QTest::addColumn<int>("deletePicture");
        QTest::newRow("clicked, the pointer resting on cut") << false << "" << -1 << 11;
        QTest::newRow("clicked, the pointer moved to delete") << false << "Image2" << -1 << 11;
        QTest::newRow("clicked, the pointer moved to the bare strip")
            << false << "bare" << -1 << 11;
        QTest::newRow("from the keyboard, the pointer resting on undo") << true << "" << 0 << 11;
    }
    void boxClosedUnderTheRestingPointer() {
        QFETCH(bool, byKeyboard);
        QFETCH(QString, movedTo);
        QFETCH(int, frame);
        QFETCH(int, deletePicture);
        const CursorKept cursor;
        ShownForm s;
        tk::Application::instance().setModalHost(nullptr);
        QWidget* pane = s.pane();
        pane->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane->window()));
        const QPoint rest = ShownForm::spot(byKeyboard ? "Image8" : "Image4");
        QCursor::setPos(pane->mapToGlobal(rest));
        QTRY_COMPARE(s.visibleFrame(), byKeyboard ? 1 : 0);
        // What the strip receives meanwhile: Qt's own sequence, as the real program receives it.
        PaneEvents received(pane);
        bool boxShown = false;
        QTimer::singleShot(0, qApp, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            boxShown = true;
            if (!movedTo.isEmpty()) {
                // The move reaches the blocked window while the box is up, as a real one does.
                QCursor::setPos(pane->mapToGlobal(ShownForm::spot(movedTo)));
                QCoreApplication::processEvents();
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        if (byKeyboard) {
            QTest::keyClick(pane, Qt::Key_Tab);
            QCOMPARE(s.visibleFrame(), 0);
            QTest::keyClick(pane, Qt::Key_Space);
        } else {
            QTest::mouseClick(pane->window()->windowHandle(), Qt::LeftButton, {},
                              pane->mapTo(pane->window(), rest));
        }
        QVERIFY(boxShown);
        QVERIFY(!QApplication::activeModalWidget());
        const QList<QEvent::Type> sequence = {QEvent::Leave, QEvent::WindowBlocked,
                                              QEvent::WindowUnblocked, QEvent::Enter};
        QCOMPARE(received.types, sequence);
        // The window manager gives the main window back its activation; offscreen nobody does.
        pane->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pane->window()));
        settle();
        QCOMPARE(s.visibleFrame(), frame);
        QCOMPARE(s.form->Image2.picture().index, deletePicture);
        if (byKeyboard)
            return;
        // The next move shows what the pointer is over.
        const QPoint at = ShownForm::spot(movedTo.isEmpty() ? "Image4" : movedTo);
        QCursor::setPos(pane->mapToGlobal(at + QPoint(1, 0)));
        QTRY_COMPARE(s.visibleFrame(), movedTo == "Image2" ? 6 : movedTo == "bare" ? -1 : 0);
    }

    // Once a box that blocked the window has gone, an entry where Qt had the pointer is Qt's own
    // and waits for a move, as above. An entry anywhere else is the pointer's own, the only one
    // Qt 6.8 sends on Wayland, where it knows nothing of the pointer until it moves: it shows
    // what the pointer entered over.
    void entryAfterTheBox_data() {
        QTest::addColumn<QPoint>("offset"); // from where Qt had the pointer
        QTest::addColumn<int>("frame");
        QTest::newRow("where Qt had the pointer") << QPoint() << -1;
        QTest::newRow("one pixel on") << QPoint(1, 0) << 0;
    }
    void entryAfterTheBox() {
        QFETCH(QPoint, offset);
        QFETCH(int, frame);
        const CursorKept cursor;
        ShownForm s;
        QWidget* pane = s.pane();
        const QPoint cut = ShownForm::spot("Image4");
        QCursor::setPos(pane->mapToGlobal(cut));
        QTRY_COMPARE(s.visibleFrame(), 0);
        // The click's "Click Cut" takes cut's frame away with the pointer resting on cut.
        QTest::mouseClick(pane->window()->windowHandle(), Qt::LeftButton, {},
                          pane->mapTo(pane->window(), cut));
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
        QCOMPARE(s.visibleFrame(), -1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(pane, &leave);
        QEvent unblocked(QEvent::WindowUnblocked);
        QCoreApplication::sendEvent(pane, &unblocked);
        const QPoint global = QCursor::pos() + offset;
        const QPoint local = pane->mapFromGlobal(global);
        QVERIFY(QRect(cut - QPoint(2, 2), QSize(5, 5)).contains(local));
        QEnterEvent enter{QPointF(local), QPointF(local), QPointF(global)};
        QCoreApplication::sendEvent(pane, &enter);
        QCOMPARE(s.visibleFrame(), frame);
    }

    // Shown again beneath a pointer that rests where an icon comes back, the strip shows that
    // icon's frame at once.
    void stripShownBeneathTheRestingPointer() {
        ShownForm s;
        s.form->mnuHideToolbar.trigger();
        settle();
        QCursor::setPos(s.pane()->mapToGlobal(ShownForm::spot("Image8")));
        settle();
        QCOMPARE(s.visibleFrame(), -1);
        s.form->mnuHideToolbar.trigger();
        settle();
        QCOMPARE(s.visibleFrame(), 1);
    }

    // A pointer that leaves the strip for a place that reports nothing to it, moving through the
    // window system as a real one does, leaves the frame and a hover picture showing: the strip
    // gets its leave and changes nothing. Only a move over the strip, an icon or the document
    // area changes them again.
    void leavingForPlacesThatReportNothing_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("the menu bar") << "menu bar";
        QTest::newRow("the bottom toolbar") << "toolbar";
        QTest::newRow("another window") << "window";
    }
    void leavingForPlacesThatReportNothing() {
        QFETCH(QString, place);
        ShownForm s;
        QWidget* main = tk::widgetOf(s.form->window);
        QWindow* window = main->windowHandle();
        const auto inWindow = [&](const char* at) {
            return s.pane()->mapTo(main, ShownForm::spot(at));
        };
        QTest::mouseMove(window, inWindow("bare"));
        QTest::mouseMove(window, inWindow("Image2"));
        QCOMPARE(s.visibleFrame(), 6);
        PaneEvents events(s.pane());
        QWidget other;
        if (place == "window") {
            other.setGeometry(main->geometry().translated(main->width() + 40, 0));
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QTest::mouseMove(other.windowHandle(), QPoint(20, 20));
        } else {
            QWidget* bar = place == "menu bar" ? static_cast<QWidget*>(main->findChild<QMenuBar*>())
                                               : main->findChild<QToolBar*>();
            QVERIFY(bar);
            QTest::mouseMove(window, bar->mapTo(main, bar->rect().center()));
        }
        QCOMPARE(events.types, QList<QEvent::Type>{QEvent::Leave});
        QCOMPARE(s.visibleFrame(), 6);
        QCOMPARE(s.form->Image2.picture().index, 12);
        QTest::mouseMove(window, inWindow("bare"));
        QCOMPARE(s.visibleFrame(), -1);
        QCOMPARE(s.form->Image2.picture().index, 11);
    }

    // A move that enters through the window system, as a real pointer's does, is handed to the
    // strip and to nothing else: no hover event for the main window on top of it.
    void aMoveIsDeliveredOnce() {
        ShownForm s;
        QWidget* window = tk::widgetOf(s.form->window);
        const QPoint at = s.pane()->mapTo(window, ShownForm::spot("Image4"));
        QTest::mouseMove(window->windowHandle(), at);
        settle();
        EventCounter counter;
        QTest::mouseMove(window->windowHandle(), at + QPoint(1, 0));
        QCOMPARE(s.visibleFrame(), 0);
        const QList<QPair<QObject*, QEvent::Type>> once = {
            {window->windowHandle(), QEvent::MouseMove}, {s.pane(), QEvent::MouseMove}};
        QVERIFY2(counter.deliveries == once, qPrintable(counter.seen.join(", ")));
    }

    // Long use must not make the program hold more memory: nothing is kept per move or per paint.
    void manyMovesHoldNoMemory() {
        ShownForm s;
        const auto inUse = [] {
            const struct mallinfo2 m = mallinfo2();
            return m.uordblks + m.hblkhd;
        };
        const auto sweep = [&](int moves) {
            for (int i = 0; i < moves; ++i) {
                moveTo(s.pane(), ShownForm::spot(i % 2 ? "Image8" : "Image4"));
                QCoreApplication::processEvents();
            }
        };
        sweep(500); // lets caches that fill once settle
        const std::size_t before = inUse();
        if (before == 0)
            QSKIP("this allocator does not report what it holds");
        sweep(20000);
        const std::size_t after = inUse();
        QVERIFY2(after < before + 64 * 1024,
                 qPrintable(QStringLiteral("grew by %1 bytes").arg(qint64(after - before))));
        QVERIFY(s.form->Picture1.paintLog().empty());
    }

    // A visible frame shows its fill around the icon and through its transparent pixels.
    void frameIsDrawnBehindItsIcon() {
        ShownForm s;
        moveTo(s.pane(), ShownForm::spot("Image4"));
        settle();
        const QImage shot = s.pane()->grab().toImage();
        QCOMPARE(shot.pixelColor(8, 7), QColor(192, 192, 255));
        QCOMPARE(shot.pixelColor(7, 6), s.pane()->palette().color(QPalette::WindowText));
        const QImage icon(QStringLiteral(":/pictures/5.xpm"));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor expected =
                    icon.pixelColor(x, y).alpha() ? icon.pixelColor(x, y) : QColor(192, 192, 255);
                QCOMPARE(shot.pixelColor(9 + x, 8 + y), expected);
            }
    }
};

TESSAVINE_TEST_MAIN(FeedbackTest)
#include "feedback_test.moc"
