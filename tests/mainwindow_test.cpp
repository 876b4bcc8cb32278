// SPDX-License-Identifier: MIT
// The main window as the user meets it: the strip at its design state, the menus, the popup
// trigger, Hide/Show Toolbar and the About box.

#include "main/strip_table.h"
#include "picture_match.h"
#include "strip_fixture.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/qt_menu.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <stdexcept>

namespace {

using Shown = ShownForm;

// Renders the strip pane alone, so the pixel coordinates used by the tests start at the pane's own
// top left corner, not at the window's.
QImage grab(const ShownForm& s) {
    return s.pane()->grab().toImage();
}

// Where a widget lies in the main window's client area, whichever widget holds it.
QRect clientRect(const QWidget* widget, QMainWindow* main) {
    // Both points are mapped into the main window and subtracted, which takes out the menu bar: a
    // widget flush with the client's corner gives (0,0) however tall the bar is. The widget must
    // be a descendant of main, as mapTo requires.
    const QPoint client = main->centralWidget()->mapTo(main, QPoint());
    return QRect(widget->mapTo(main, QPoint()) - client, widget->size());
}

// Flattens a menu into strings, so one comparison covers order, captions, separators and check
// marks. A separator becomes "-" plus its text and a checked item gains "[x]": the checked "&Hide
// Toolbar" reads "&Hide Toolbar[x]". Ampersands stay in, so the mnemonics are compared too.
QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") + a->text() : a->text()) +
                     (a->isChecked() ? "[x]" : "");
    return texts;
}

// A pointer choosing in a popup as the X server delivers it: the pointer moves onto the item,
// then the button goes down and up there, all to the popup's own window and through Qt's own input
// path. From Qt 6.8 a popup takes its presses and releases that way only.
void pointerClick(QWidget* popup, QPoint at, Qt::MouseButton button) {
    QWindow* window = popup->windowHandle();
    QTest::mouseMove(window, at);
    QTest::mousePress(window, button, {}, at);
    QTest::mouseRelease(window, button, {}, at);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Fixes the outer sizes in pixels: the client area, the strip across its top and the button
    // toolbar along its bottom. The other geometry tests build on the same 593, 471, 29 and 24.
    void windowFrame() {
        Shown s;
        QWidget* window = tk::widgetOf(s.form->window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tessavine"));
        auto* main = static_cast<QMainWindow*>(window);
        QCOMPARE(main->centralWidget()->size(), QSize(593, 471));
        QCOMPARE(clientRect(s.pane(), main), QRect(0, 0, 593, 29));
        QCOMPARE(tk::bottomToolbarOf(s.form->window)->height(), 24);
        // QRect::bottom() is inclusive: a toolbar 24 high that ends at 470 starts at 447 and
        // closes the 471 pixel client area exactly.
        QCOMPARE(tk::bottomToolbarOf(s.form->window)->geometry().bottom(), 470);
        QCOMPARE(tk::documentAreaOf(s.form->window)->palette().color(QPalette::Window).isValid(),
                 true);

        // Widening the window widens the strip only.
        window->resize(window->width() + 200, window->height());
        // The new size reaches the pane through the layout, so pending events must run before the
        // pane is measured: 593 + 200 = 793.
        QCoreApplication::processEvents();
        QCOMPARE(s.pane()->width(), 793);
        // Positions on the strip are in twips, 15 to the pixel: 2520 is pixel 168, the x of the
        // last icon in iconsArePainted_data. It must not move when the pane widens.
        QCOMPARE(s.form->Image3.left(), 2520.0f);
        const QImage shot = grab(s);
        // The border line keeps its design length: 576 is its last dark pixel, and from 577 on the
        // widened pane shows plain background.
        QCOMPARE(shot.pixelColor(576, 0), QColor(128, 128, 128));
        QCOMPARE(shot.pixelColor(577, 0), s.pane()->palette().color(QPalette::Button));
    }

    // Left to right: gripper, cut, undo, redo, copy, separator, print, paste, delete, find,
    // separator, hint; each frame hidden and surrounding its icon; each icon drawn over its frame.
    void designState() {
        Shown s;
        MDIForm1& f = *s.form;
        // The position in this list is also the index of the icon's frame in Shape5, and of its
        // expected picture in the array below. A new or moved icon has to be changed in all three
        // together.
        const std::vector<tk::Image*> leftToRight = {&f.Image4, &f.Image8, &f.Image7, &f.Image6,
                                                     &f.Image5, &f.Image1, &f.Image2, &f.Image3};
        const int normal[] = {5, 8, 9, 2, 4, 3, 11, 13};
        for (std::size_t i = 0; i < leftToRight.size(); ++i) {
            tk::Image& icon = *leftToRight[i];
            tk::Shape& frame = f.Shape5(int(i));
            QVERIFY(icon.visible());
            QVERIFY(!frame.visible());
            QCOMPARE(icon.picture().index, normal[i]);
            // 30 twips are 2 pixels, so the frame starts 2 pixels above its icon. The horizontal
            // gap gets a range of 25 to 40 twips, since it is not the same for every icon.
            QCOMPARE(icon.top() - frame.top(), 30.0f);
            QVERIFY(icon.left() - frame.left() >= 25 && icon.left() - frame.left() <= 40);
            if (i > 0)
                QVERIFY(leftToRight[i - 1]->left() < icon.left());
            // Stacking is read from the order of elements(): the icon has to come before its frame
            // in that list to lie in front of it. The search compares addresses, so names play no
            // part in it.
            const auto& els = f.Picture1.elements();
            const auto at = [&](const tk::Element* e) {
                return std::find_if(els.begin(), els.end(), [e](auto& p) { return p.get() == e; });
            };
            QVERIFY2(at(&icon) < at(&frame), qPrintable(QString::fromStdString(icon.name())));
        }
        // Shape1 and Shape2 are the two separators: one between copy and print, the other between
        // find and the hint.
        QVERIFY(f.Image6.left() < f.Shape1.left() && f.Shape1.left() < f.Image5.left());
        QVERIFY(f.Image3.left() < f.Shape2.left() && f.Shape2.left() < f.Label1.left());
        QCOMPARE(QString::fromStdString(f.Label1.caption()),
                 QStringLiteral("Кликните правой кнопкой мыши или дабл кликом (Right Click)"));
        // Counts UTF-16 units after decoding. The std::string itself is longer in bytes, as
        // Cyrillic letters take two each in UTF-8, so a caption decoded with the wrong encoding
        // would miss 58.
        QCOMPARE(QString::fromStdString(f.Label1.caption()).size(), 58);
    }

    // An index outside the frames is refused, not wrapped round onto another frame.
    void frameIndexOutsideTheArrayThrows() {
        Shown s;
        MDIForm1& f = *s.form;
        // The last frame is number 7, so these are -1, 8 and 16. Reduced modulo 8 they would land
        // on frames 7, 0 and 0, which is why they show up a wrapped index.
        for (int index : {-1, MDIForm1::FrameCount, MDIForm1::FrameCount + 8})
            QVERIFY_THROWS_EXCEPTION(std::out_of_range, f.Shape5(index));
        QCOMPARE(f.Shape5(MDIForm1::FrameCount - 1).name(), "Shape5(7)");
    }

    // Points are pane pixels. The borders and separators are pairs of one pixel lines, dark then
    // light, which look engraved; the gripper has its light side first and so looks raised.
    void designPixels_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("colour"); // "bg" is the pane's button-face background
        QTest::newRow("top border dark") << QPoint(300, 0) << "#808080";
        QTest::newRow("top border light") << QPoint(300, 1) << "#ffffff";
        QTest::newRow("gripper edge") << QPoint(1, 10) << "#e0e0e0";
        QTest::newRow("gripper light side") << QPoint(2, 10) << "#ffffff";
        QTest::newRow("gripper dark side") << QPoint(3, 10) << "#808080";
        QTest::newRow("gripper shadow") << QPoint(4, 26) << "#808080";
        QTest::newRow("separator 1 dark") << QPoint(88, 15) << "#808080";
        QTest::newRow("separator 1 light") << QPoint(89, 15) << "#ffffff";
        QTest::newRow("separator 2 dark") << QPoint(192, 15) << "#808080";
        QTest::newRow("separator 2 light") << QPoint(193, 15) << "#ffffff";
        // The cut icon covers x 9 to 24 and undo starts at 28, so 26 falls in the gap between
        // them.
        QTest::newRow("between cut and undo") << QPoint(26, 15) << "bg";
        QTest::newRow("below the icons") << QPoint(100, 27) << "bg";
    }
    void designPixels() {
        QFETCH(QPoint, at);
        QFETCH(QString, colour);
        Shown s;
        // The background is looked up when the test runs because the button colour comes from the
        // palette in use; the line colours are fixed and compared literally.
        const QColor expected =
            colour == "bg" ? s.pane()->palette().color(QPalette::Button) : QColor(colour);
        QCOMPARE(grab(s).pixelColor(at), expected);
    }

    // A hint too wide for its box even at the smallest size it shrinks to (large bold text,
    // another face) is clipped to its box and nothing else is: everything drawn after it (the
    // separators, the gripper, the top border) has the pixels it has beside a hint that fits, and
    // so has everything else outside the box.
    void anUnfittingHintClipsOnlyItself_data() {
        QTest::addColumn<QString>("family"); // empty: the interface font's own
        QTest::addColumn<qreal>("points");
        QTest::newRow("large bold text") << QString() << 20.0;
        QTest::newRow("another face, large and bold") << "Serif" << 24.0;
    }
    void anUnfittingHintClipsOnlyItself() {
        QFETCH(QString, family);
        QFETCH(qreal, points);
        Shown s;
        const QImage fitting = grab(s);
        QFont large = s.pane()->font();
        if (!family.isEmpty())
            large.setFamily(family);
        large.setBold(true);
        large.setPointSizeF(points);
        // The hint's box, from its design geometry in twips.
        const QRect box(3360 / 15, 120 / 15, 4815 / 15, 255 / 15);
        QFont smallest = large;
        smallest.setPointSizeF(7);
        QVERIFY2(QFontMetrics(smallest).horizontalAdvance(tk::toQString(s.form->Label1.caption())) >
                     box.width(),
                 "the hint fits its box at 7 points in this face: the test needs a wider one");
        s.pane()->setFont(large);
        settle();
        const QImage shot = grab(s);
        QVERIFY2(shot.copy(box) != fitting.copy(box), "the hint did not change");
        int differing = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!box.contains(x, y) && shot.pixel(x, y) != fitting.pixel(x, y))
                    ++differing;
        QCOMPARE(differing, 0);
    }

    void iconsArePainted_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("picture");
        // Left edges in pane pixels, paired by position with the picture numbers below, which are
        // the ones designState expects in the same order.
        const int xs[] = {9, 28, 47, 67, 96, 120, 144, 168};
        const int pictures[] = {5, 8, 9, 2, 4, 3, 11, 13};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("icon at %d", xs[i]) << xs[i] << pictures[i];
    }
    // Compares the painted strip with the picture resource pixel by pixel, the icon's top at y 8.
    // This proves the picture is drawn unscaled and in the right place, which designState cannot
    // tell from properties alone.
    void iconsArePainted() {
        QFETCH(int, x);
        QFETCH(int, picture);
        Shown s;
        const QImage shot = grab(s);
        const QImage icon(QStringLiteral(":/pictures/%1.xpm").arg(picture));
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 16; ++dx)
                if (icon.pixelColor(dx, dy).alpha() != 0)
                    QCOMPARE(shot.pixelColor(x + dx, 8 + dy), icon.pixelColor(dx, dy));
    }

    // Only icons and the label take the pointer. An icon does so over its whole rectangle: (9,8)
    // is the top left corner of cut, transparent yet still a hit. Frames, separators, gripper and
    // border let the pointer through to the pane.
    void hitTesting_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("element"); // empty: the pane itself
        QTest::newRow("cut") << QPoint(17, 16) << "Image4";
        QTest::newRow("cut, transparent corner") << QPoint(9, 8) << "Image4";
        QTest::newRow("frame margin of cut") << QPoint(7, 7) << "";
        QTest::newRow("separator") << QPoint(88, 15) << "";
        QTest::newRow("gripper") << QPoint(3, 15) << "";
        QTest::newRow("border") << QPoint(300, 0) << "";
        QTest::newRow("hint label") << QPoint(230, 12) << "Label1";
        QTest::newRow("find") << QPoint(175, 15) << "Image3";
    }
    void hitTesting() {
        QFETCH(QPoint, at);
        QFETCH(QString, element);
        Shown s;
        // The frame has to be visible here, or the row at (7,7) would pass merely because a hidden
        // element takes no hits.
        s.form->Shape5(0).setVisible(true);
        tk::Element* hit = s.form->Picture1.elementAt(at.x(), at.y());
        // No hit becomes a null QString, which compares equal to the empty string in the table.
        QCOMPARE(hit ? QString::fromStdString(hit->name()) : QString(), element);
    }

    // The point (17,16) is the middle of cut, 8 pixels in from its corner at (9,8). With the icon
    // hidden a right press there reaches the pane and opens the popup, whereas the "right on cut"
    // row of popupTrigger, with the icon showing, opens none.
    void hiddenIconTakesNothing() {
        Shown s;
        s.form->Image4.setVisible(false);
        QCOMPARE(s.form->Picture1.elementAt(17, 16), nullptr);
        click(s.pane(), QPoint(17, 16), Qt::RightButton);
        QCOMPARE(s.modal.popups, std::vector<std::string>{"mnuEditToolbar1"});
    }

    void popupTrigger_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opens");
        // These are the points of hitTesting_data plus a bare spot right of the second separator.
        // The two tables have to agree: where hitTesting finds an icon, the right button must not
        // open the popup.
        const QPoint bare(210, 20), separator(88, 15), frameMargin(7, 7), label(230, 12),
            gripper(3, 15), border(300, 1), cut(17, 16), find(175, 15);
        QTest::newRow("right on bare strip") << bare << int(Qt::RightButton) << true;
        QTest::newRow("right on separator") << separator << int(Qt::RightButton) << true;
        QTest::newRow("right on visible frame") << frameMargin << int(Qt::RightButton) << true;
        QTest::newRow("right on label") << label << int(Qt::RightButton) << true;
        QTest::newRow("right on gripper") << gripper << int(Qt::RightButton) << true;
        QTest::newRow("right on border") << border << int(Qt::RightButton) << true;
        QTest::newRow("left on bare strip") << bare << int(Qt::LeftButton) << false;
        QTest::newRow("middle on bare strip") << bare << int(Qt::MiddleButton) << false;
        QTest::newRow("left on label") << label << int(Qt::LeftButton) << false;
        QTest::newRow("right on cut") << cut << int(Qt::RightButton) << false;
        QTest::newRow("right on find") << find << int(Qt::RightButton) << false;
    }
    // The fixture's scripted modal host notes the popup's name instead of opening a menu, so the
    // test can count requests without anything blocking.
    void popupTrigger() {
        QFETCH(QPoint, at);
        QFETCH(int, button);
        QFETCH(bool, opens);
        Shown s;
        // Shows the frame around cut, which the "right on visible frame" row presses.
        s.form->Shape5(0).setVisible(true);
        click(s.pane(), at, Qt::MouseButton(button));
        QCOMPARE(s.modal.popups.size(), std::size_t(opens ? 1 : 0));
        if (opens)
            QCOMPARE(s.modal.popups.front(), std::string("mnuEditToolbar1"));
    }

    // The real popup, from a right press or from the Menu key: the left or the right button
    // chooses, in the popup and in its submenu; the middle button chooses nothing and leaves the
    // menu open; Escape closes it and runs nothing. Both "&Restore Toolbar" and "Open Icon" take
    // the first icon off the strip.
    void realPopupButtons_data() {
        QTest::addColumn<bool>("fromKey");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("inSubmenu");
        QTest::addColumn<bool>("chooses");
        QTest::newRow("right button chooses") << false << int(Qt::RightButton) << false << true;
        QTest::newRow("left button chooses") << false << int(Qt::LeftButton) << false << true;
        QTest::newRow("middle button chooses nothing")
            << false << int(Qt::MiddleButton) << false << false;
        QTest::newRow("right button chooses in the submenu")
            << false << int(Qt::RightButton) << true << true;
        QTest::newRow("middle button chooses nothing in the submenu")
            << false << int(Qt::MiddleButton) << true << false;
        QTest::newRow("escape chooses nothing") << false << 0 << false << false;
        QTest::newRow("from the Menu key: left button chooses")
            << true << int(Qt::LeftButton) << false << true;
        QTest::newRow("from the Menu key: middle button chooses nothing")
            << true << int(Qt::MiddleButton) << false << false;
    }
    void realPopupButtons() {
        QFETCH(bool, fromKey);
        QFETCH(int, button);
        QFETCH(bool, inSubmenu);
        QFETCH(bool, chooses);
        Shown s;
        tk::Application::instance().setModalHost(nullptr);
        QWidget* window = tk::widgetOf(s.form->window);
        if (fromKey) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window, Qt::Key_Tab); // onto the strip
        }
        QStringList offered;
        bool stayedOpen = false;
        const QPoint pressedAt = s.pane()->mapTo(window, QPoint(210, 20));
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            // The right button comes up over the popup, which holds the pointer from the moment
            // it opens.
            if (!fromKey)
                QTest::mouseRelease(popup->windowHandle(), Qt::RightButton, {},
                                    popup->mapFromGlobal(window->mapToGlobal(pressedAt)));
            offered = actionTexts(popup->actions());
            QMenu* menu = popup;
            QAction* item = popup->actions().last();
            if (inSubmenu) {
                QAction* opener = popup->actions()[1];
                pointerClick(popup, popup->actionGeometry(opener).center(), Qt::LeftButton);
                menu = opener->menu();
                if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
                    return;
                item = menu->actions().first();
            }
            if (button != 0) {
                pointerClick(menu, menu->actionGeometry(item).center(), Qt::MouseButton(button));
                QTest::qWait(50);
                stayedOpen = menu->isVisible();
            }
            while (QWidget* open = QApplication::activePopupWidget())
                QTest::keyClick(open, Qt::Key_Escape);
        });
        if (fromKey) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        } else {
            QTest::mouseMove(window->windowHandle(), pressedAt);
            QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, pressedAt);
        }
        QCOMPARE(offered, (QStringList{"&Customize Toolbar", "Remove Icon Toolbar", "-",
                                       "&Restore Toolbar"}));
        QCOMPARE(s.form->IsFirstIconRemoved(), chooses);
        QCOMPARE(stayedOpen, !chooses && button != 0);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // Compares whole menus as text, ampersands and check marks included. Palet Color and About are
    // plain commands on the bar without a submenu, and the strip's popup menu is kept off the bar
    // by being invisible.
    void menuTree() {
        Shown s;
        auto* main = static_cast<QMainWindow*>(tk::widgetOf(s.form->window));
        const QList<QAction*> bar = main->menuBar()->actions();
        QCOMPARE(actionTexts(bar), (QStringList{"&File", "View", "&Palet Color", "&About"}));
        QCOMPARE(actionTexts(bar[0]->menu()->actions()),
                 (QStringList{"Open", "&New", "&Save", "Print", "-", "Exit"}));
        QCOMPARE(actionTexts(bar[1]->menu()->actions()), QStringList{"&Hide Toolbar[x]"});
        QVERIFY(!bar[2]->menu() && !bar[3]->menu());
        QMenu* popup = tk::qmenuOf(s.form->mnuEditToolbar1);
        QVERIFY(!s.form->mnuEditToolbar1.visible());
        QCOMPARE(actionTexts(popup->actions()[1]->menu()->actions()),
                 (QStringList{"Open Icon[x]", "New Icon[x]", "Save Icon[x]"}));
        for (QAction* a : bar)
            QVERIFY(a->shortcut().isEmpty());
    }

    // Triggering these items must leave no trace, Exit included: the window stays open. The two
    // icon items also keep their check marks, so a trigger alone does not toggle them.
    void itemsWithoutHandlersDoNothing() {
        Shown s;
        MDIForm1& f = *s.form;
        for (tk::MenuItem* item : {&f.mnuOpen, &f.mnuNew, &f.mnuSave, &f.mnuPrint, &f.mnuExit,
                                   &f.mnuNewIcon, &f.mnuSaveIcon})
            item->trigger();
        // Lets anything a trigger may have queued, such as a deferred close, take effect before
        // the state is checked.
        QCoreApplication::processEvents();
        QVERIFY(f.window.isOpen());
        QVERIFY(f.mnuNewIcon.checked() && f.mnuSaveIcon.checked());
        QVERIFY(!f.IsFirstIconRemoved());
        QVERIFY(s.modal.messages.empty() && s.modal.popups.empty());
    }

    void bottomToolbar() {
        Shown s;
        auto* toolbar = static_cast<QToolBar*>(tk::bottomToolbarOf(s.form->window));
        const QList<QAction*> actions = toolbar->actions();
        QCOMPARE(actions.size(), 5);
        QVERIFY(actions[3]->isSeparator());
        // Indexed by action; the 0 at position 3 only fills the separator's place and is skipped
        // in the loop.
        const int pictures[] = {1, 2, 3, 0, 4};
        for (int i = 0; i < 5; ++i) {
            if (i == 3)
                continue;
            QVERIFY(actions[i]->text().isEmpty() && actions[i]->toolTip().isEmpty());
            // Both sides are converted to one format because QImage does not treat images of
            // different formats as equal, even with the same pixels.
            const QImage expected = QImage(QStringLiteral(":/pictures/%1.xpm").arg(pictures[i]))
                                        .convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(
                actions[i]->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                expected);
            auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(actions[i]));
            // On screen too the picture shows at its natural size, pixel for pixel.
            QVERIFY2(findPicture(button->grab().toImage(), expected, 1),
                     qPrintable(QString("picture %1 not found unscaled").arg(pictures[i])));
            // Clicks every button in turn; the last line of the test then checks that no message
            // appeared and the first icon is still on the strip.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(!toolbar->isMovable());
        // PreventContextMenu also keeps a right click from being passed on to the parent, where a
        // main window would offer its own toolbar menu.
        QCOMPARE(toolbar->contextMenuPolicy(), Qt::PreventContextMenu);
        QVERIFY(s.modal.messages.empty() && !s.form->IsFirstIconRemoved());
    }

    // Every style the desktop may pick keeps the toolbar at its design height, 360 twips, with the
    // buttons in the middle of it, even margins all round, and each picture at its own size.
    void bottomToolbarInEveryStyle_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("whileOpen"); // the desktop switches its style under the window
        // The rows come from the styles installed on the machine, so their number differs between
        // platforms. Each style is tested twice: set before the window opens, and switched to
        // afterwards.
        for (const QString& key : QStyleFactory::keys()) {
            QTest::addRow("%s", qPrintable(key)) << key << false;
            QTest::addRow("%s, switched to while open", qPrintable(key)) << key << true;
        }
    }
    void bottomToolbarInEveryStyle() {
        QFETCH(QString, style);
        QFETCH(bool, whileOpen);
        const QString before = QApplication::style()->name();
        // Restores the style from a destructor because a failing QCOMPARE returns early. It is
        // declared before the form, so the window is destroyed first and the style changes back
        // only after that.
        struct Restore {
            QString name;
            ~Restore() { QApplication::setStyle(name); }
        } restore{before};
        QStringList others = QStyleFactory::keys();
        others.removeIf(
            [&](const QString& key) { return key.compare(style, Qt::CaseInsensitive) == 0; });
        // For a switch the window has to open in a different style, so the first of the others is
        // used. Where only one style is installed, the window opens in that one.
        QApplication::setStyle(whileOpen && !others.isEmpty() ? others.first() : style);
        Shown s;
        if (whileOpen) {
            QApplication::setStyle(style);
            settle();
        }
        // Compared in lower case, as a style's name may differ in case from its factory key.
        QCOMPARE(QApplication::style()->name().toLower(), style.toLower());
        auto* toolbar = static_cast<QToolBar*>(tk::bottomToolbarOf(s.form->window));
        QCOMPARE(toolbar->height(), 24);
        QCOMPARE(
            toolbar->geometry().bottom(),
            static_cast<QMainWindow*>(tk::widgetOf(s.form->window))->centralWidget()->height() - 1);
        const QMargins margins = toolbar->layout()->contentsMargins();
        QCOMPARE(margins.left(), margins.top());
        QCOMPARE(margins.top(), margins.bottom());
        QCOMPARE(margins.right(), margins.top());
        const QList<QAction*> actions = toolbar->actions();
        const int pictures[] = {1, 2, 3, 0, 4};
        for (int i = 0; i < 5; ++i) {
            if (i == 3)
                continue;
            QWidget* button = toolbar->widgetForAction(actions[i]);
            const QRect at = button->geometry();
            const QString where = QStringLiteral("button at %1..%2").arg(at.top()).arg(at.bottom());
            QVERIFY2(at.top() >= 0 && at.bottom() < toolbar->height(), qPrintable(where));
            // As far from the toolbar's top as from its bottom, a pixel either way for odd room.
            QVERIFY2(std::abs(at.top() - (toolbar->height() - 1 - at.bottom())) <= 1,
                     qPrintable(where));
            const QImage expected = QImage(QStringLiteral(":/pictures/%1.xpm").arg(pictures[i]))
                                        .convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(findPicture(button->grab().toImage(), expected, 1),
                     qPrintable(QString("picture %1 not found unscaled").arg(pictures[i])));
        }
    }

    // Centred to the pixel in the screen's available area: no frame offscreen, so the client area
    // is the whole window.
    void opensCentredOnTheScreen() {
        Shown s;
        QWidget* window = tk::widgetOf(s.form->window);
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // The offset of the available area counts too, as panels may take up its left or top edge.
        // Odd room rounds down: 800 wide with a 593 wide frame gives 207 / 2 = 103.
        QCOMPARE(frame.topLeft(),
                 QPoint(available.x() + (available.width() - frame.width()) / 2,
                        available.y() + (available.height() - frame.height()) / 2));
        // The client area is fixed at 593 by 471, and the menu bar's height, which depends on
        // style and font, comes on top of it.
        QCOMPARE(window->geometry().size(),
                 QSize(593, 471 + static_cast<QMainWindow*>(window)->menuBar()->height()));
    }

    // Runs the command three times to show that it is a true toggle: the strip's 29 pixels go to
    // the documents, come back and go again. Check mark, caption, strip and native action must
    // change together at each step.
    void hideShowToolbar() {
        Shown s;
        MDIForm1& f = *s.form;
        QWidget* documents = tk::documentAreaOf(f.window);
        const int withStrip = documents->height();
        struct Expect {
            bool checked;
            const char* caption;
            bool stripVisible;
            int documentHeight;
        };
        // Checked means the strip is showing. After the first toggle the captions carry no
        // ampersand, unlike the "&Hide Toolbar" that menuTree finds at the start.
        const Expect steps[] = {{false, "Show Toolbar", false, withStrip + 29},
                                {true, "Hide Toolbar", true, withStrip},
                                {false, "Show Toolbar", false, withStrip + 29}};
        for (const Expect& e : steps) {
            f.mnuHideToolbar.trigger();
            QCoreApplication::processEvents();
            QCOMPARE(f.mnuHideToolbar.checked(), e.checked);
            QCOMPARE(QString::fromStdString(f.mnuHideToolbar.caption()), QString(e.caption));
            QCOMPARE(tk::qactionOf(f.mnuHideToolbar)->isChecked(), e.checked);
            QCOMPARE(f.Picture1.visible(), e.stripVisible);
            QCOMPARE(documents->height(), e.documentHeight);
        }
    }

    // The strip keeps the top of the client area and the documents the room below it, whether
    // the menu bar above grows, the strip is hidden before the window first shows, or the window
    // is resized; and the pointer there reaches the strip, not the client area.
    void stripKeepsTheTopOfTheClientArea() {
        // The form is built by hand instead of through the fixture, because the strip has to be
        // hidden between construction and the first show.
        for (const bool hiddenAtStart : {false, true}) {
            IsolatedConfig config;
            ScriptedModal modal;
            tk::Application::instance().setModalHost(&modal);
            auto form = std::make_unique<MDIForm1>();
            if (hiddenAtStart)
                form->Picture1.setVisible(false);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(tk::widgetOf(form->window)));
            settle();
            auto* main = static_cast<QMainWindow*>(tk::widgetOf(form->window));
            QWidget* pane = tk::widgetOf(form->Picture1);
            QWidget* documents = tk::documentAreaOf(form->window)->parentWidget();
            const int toolbar = tk::bottomToolbarOf(form->window)->height();
            // What is out of place, if anything.
            const auto misplaced = [&]() -> QString {
                const QSize client = main->centralWidget()->size();
                const int strip = pane->isVisible() ? 29 : 0;
                const QRect documentsAt = clientRect(documents, main);
                // With a 593 by 471 client, a visible strip and the 24 pixel toolbar, the
                // documents start at y 29 and are 471 - 29 - 24 = 418 high; without the strip they
                // start at 0 and are 447 high.
                const QRect documentsWanted(0, strip, client.width(),
                                            client.height() - strip - toolbar);
                if (documentsAt != documentsWanted)
                    return QStringLiteral("documents at %1,%2 %3x%4")
                        .arg(documentsAt.x())
                        .arg(documentsAt.y())
                        .arg(documentsAt.width())
                        .arg(documentsAt.height());
                if (!strip)
                    return {};
                const QRect paneAt = clientRect(pane, main);
                if (paneAt != QRect(0, 0, client.width(), 29))
                    return QStringLiteral("strip at %1,%2 %3x%4")
                        .arg(paneAt.x())
                        .arg(paneAt.y())
                        .arg(paneAt.width())
                        .arg(paneAt.height());
                // childAt takes window coordinates, hence the central widget's offset. It returns
                // the topmost child at that point, so it would reveal another widget lying over
                // the strip even when the strip's own geometry is right.
                if (main->childAt(main->centralWidget()->pos() + QPoint(17, 16)) != pane)
                    return QStringLiteral("the pointer over the first icon misses the strip");
                return {};
            };
            const auto check = [&](const char* when) {
                const QString problem = misplaced();
                return problem.isEmpty() ? QString() : QString(when) + ": " + problem;
            };
            QVERIFY2(check("at start").isEmpty(), qPrintable(check("at start")));
            // The window grows by as much as the menu bar, so that the client area only moves.
            const QPoint clientAt = main->centralWidget()->pos();
            const QSize clientSize = main->centralWidget()->size();
            // Taken before the font changes, so that only the growth is added: if the bar goes
            // from 22 to 38, the window gets 16 pixels taller. The client area then moves down and
            // keeps its size, which the two checks after settle() confirm.
            const int menuHeight = main->menuBar()->sizeHint().height();
            QFont bigger = main->menuBar()->font();
            bigger.setPointSize(bigger.pointSize() * 2);
            main->menuBar()->setFont(bigger);
            main->resize(main->width(),
                         main->height() + main->menuBar()->sizeHint().height() - menuHeight);
            settle();
            QVERIFY(main->centralWidget()->pos().y() > clientAt.y());
            QCOMPARE(main->centralWidget()->size(), clientSize);
            QVERIFY2(check("after the menu bar grew").isEmpty(),
                     qPrintable(check("after the menu bar grew")));
            form->mnuHideToolbar.trigger();
            settle();
            // The first trigger reverses the starting state. A strip hidden directly, not through
            // the menu, must therefore appear, so the command has to follow the strip's own
            // visibility.
            QCOMPARE(pane->isVisible(), hiddenAtStart);
            QVERIFY2(check("after Hide/Show Toolbar").isEmpty(),
                     qPrintable(check("after Hide/Show Toolbar")));
            // Resizes while the strip is in the toggled state; the next toggle then has to lay it
            // out at a width it has not had before.
            main->resize(main->width() + 40, main->height() + 30);
            settle();
            QVERIFY2(check("after a resize").isEmpty(), qPrintable(check("after a resize")));
            form->mnuHideToolbar.trigger();
            settle();
            QCOMPARE(pane->isVisible(), !hiddenAtStart);
            QVERIFY2(check("after Hide/Show Toolbar again").isEmpty(),
                     qPrintable(check("after Hide/Show Toolbar again")));
            // The form goes first, while its modal host still exists. The host is then cleared
            // because the application holds a plain pointer to modal, which dies at the end of
            // this pass.
            form.reset();
            tk::Application::instance().setModalHost(nullptr);
        }
    }

    void aboutBox() {
        Shown s;
        s.form->mnuAbout.trigger();
        QCOMPARE(s.modal.messages.size(), std::size_t(1));
        // A copy, so that the first box stays intact for the last comparison, whatever the second
        // trigger does to the list.
        const ScriptedModal::Message box = s.modal.messages.front();
        QCOMPARE(box.style, 64);
        QCOMPARE(box.title, std::string("Tessavine"));
        const QStringList lines = QString::fromStdString(box.text).split("\r\n");
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("Tessavine version 1.0"));
        QCOMPARE(lines[1], QString(56, '*'));
        QCOMPARE(lines[2], QStringLiteral("Демонстрация того, как можно обойтись"));
        QCOMPARE(lines[3], QStringLiteral("без всяких API дабы не грузить свою прогу"));
        // The last three lines are checked for form only: not blank, and no lone CR or LF, which
        // would have survived the split at "\r\n".
        for (int i = 4; i < 7; ++i)
            QVERIFY(!lines[i].trimmed().isEmpty() && !lines[i].contains('\n') &&
                    !lines[i].contains('\r'));
        QVERIFY(!box.text.ends_with("\n"));
        // A second opening must give the same text, so nothing may pile up between calls.
        s.form->mnuAbout.trigger();
        QCOMPARE(s.modal.messages.back().text, box.text);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code compiled into that same file.
TESSAVINE_TEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
