// SPDX-License-Identifier: MIT
// The customize and palette dialogs with real widgets: how they open, what their boxes and swatches
// do to the strip, and what the palette keeps in the settings file.

#include "dialogs/dialog_owner.h"
#include "fresh_settings.h"
#include "settings/settings_store.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QStyle>

#include <cmath>

namespace {

// A shown main window with the dialogs hooked in, as main() arranges it.
struct Dialogs : ShownForm {
    // Hooks the dialogs to the form for as long as this object lives. It is destroyed before the
    // base's members, so the form is still there when it goes.
    std::unique_ptr<DialogOwner> owner = std::make_unique<DialogOwner>(*form);

    // Gives null when no dialog is open after the trigger. The pointer belongs to the owner and is
    // stale once the dialog has been closed and events have run.
    Form1* openForm1() {
        form->mnuEditToolbar.trigger();
        settle();
        return owner->form1();
    }
    Form2* openForm2() {
        form->mnuPaletColor.trigger();
        settle();
        return owner->form2();
    }
    // Reads from the settings file and not from the dialog, so it proves what was really written.
    // The section and key are joined as in "Color/1".
    QString stored(const QString& section, const QString& key) const {
        return FreshSettings(config.settingsFile())->value(section + "/" + key).toString();
    }
    // A file that can't be opened gives an empty text, so a search in it finds nothing and does
    // not fail by itself.
    QByteArray fileText() const {
        QFile file(config.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The windows on screen with this title, dialogs included.
int windowsTitled(const QString& title) {
    // topLevelWidgets also lists hidden windows, so a count of 0 means that the dialog has been
    // destroyed and not merely hidden.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == title)
            ++n;
    return n;
}

// Without a point the click goes to the middle. QPoint(0, 0) counts as no point, since isNull() is
// true for it, so the very corner can't be asked for with this helper.
void userClick(tk::Control& control, QPoint at = {}) {
    QWidget* w = tk::widgetOf(control);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    settle();
}

// On the box's indicator, where a click counts whatever the caption's width.
void clickBox(tk::CheckBox& box) {
    userClick(box, QPoint(8, tk::widgetOf(box)->height() / 2));
}

// Closes through the widget and not through tk::Window::close, so the toolkit has to notice a
// close that it did not start.
void closeBox(tk::Window& window) {
    tk::widgetOf(window)->close();
    settle();
}

// There are 15 twips to a pixel: 375 twips are 25 pixels, and 2270 twips are 151.33, rounded to
// 151.
int px(float twips) {
    return int(std::lround(twips / 15));
}
// Rounds the edges and takes the size from their difference, so neighbours that share an edge in
// twips share it in pixels too. A left of 120 and a width of 1455 give edges 8 and 105, and so a
// width of 97.
QRect pixelRect(float left, float top, float width, float height) {
    return QRect(px(left), px(top), px(left + width) - px(left), px(top + height) - px(top));
}

// Where every element sits against the design's unremoved strip.
bool atDesignPositions(const MDIForm1& f) {
    return f.Image4.left() == 130 && f.Image5.left() == 1440 && f.Image1.left() == 1800 &&
           f.Shape1.left() == 1320 && f.Line3.x1() == 1335 && f.Shape5(0).left() == 105 &&
           f.Shape5(7).left() == 2490;
}
// The removed layout, spot-checked on elements that each step family moves.
bool inRemovedLayout(const MDIForm1& f) {
    // Against the design positions, Image4 and Image5 have moved left by 340, Line3 by 325 and
    // Shape5(0) by 295. Image4 is also hidden, and Image8 stands at 130, where Image4 was.
    return f.Image4.left() == -210 && !f.Image4.visible() && f.Image8.left() == 130 &&
           f.Line3.x1() == 1010 && f.Image5.left() == 1100 && f.Image3.left() == 2180 &&
           f.Shape5(0).left() == -190 && f.Shape5(7).left() == 2150;
}
// Putting the icon back does not restore the design positions. Image5 goes from 1440 to 1100 when
// the icon is removed and to 1420 when it returns; Line3 goes from 1335 to 1010 and then 1300. A
// test must therefore choose between this check and atDesignPositions according to whether the
// icon has ever been removed.
bool inPresentLayout(const MDIForm1& f) {
    return f.Image4.left() == 130 && f.Image4.visible() && f.Image5.left() == 1420 &&
           f.Line3.x1() == 1300 && f.Image3.left() == 2500 && f.Shape5(0).left() == 110;
}

// Blue sits in the third byte and red in the lowest. As decimal numbers in the settings file these
// are 16711680 and 255.
constexpr tk::Colour Blue = 0x00FF0000;
constexpr tk::Colour Red = 0x000000FF;

// Records the picker's title too, then answers as the scripted host does.
struct TitledModal : ScriptedModal {
    std::vector<std::string> titles;
    std::optional<tk::Colour> pickColour(tk::Colour initial, const std::string& title) override {
        // The title is noted before the base answers, so it is kept for cancelled and failing
        // pickers as well.
        titles.push_back(title);
        return ScriptedModal::pickColour(initial, title);
    }
};

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
  private slots:
    // Form1

    void form1OpensFromItsTriggers_data() {
        // The trigger is "menu" for the menu action or else the name of a spot on the strip to
        // double-click. Icons are the exception: a double-click on them must not open the dialog.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Customize Toolbar item") << "menu" << true;
        QTest::newRow("double-click on the bare strip") << "bare" << true;
        QTest::newRow("double-click on a separator") << "separator" << true;
        QTest::newRow("double-click on the hint label") << "label" << true;
        QTest::newRow("double-click on the first icon") << "Image4" << false;
        QTest::newRow("double-click on the print icon") << "Image5" << false;
    }
    void form1OpensFromItsTriggers() {
        QFETCH(QString, trigger);
        QFETCH(bool, opens);
        Dialogs d;
        if (trigger == "menu")
            d.form->mnuEditToolbar.trigger();
        else
            doubleClick(d.pane(), ShownForm::spot(trigger));
        settle();
        QCOMPARE(d.owner->form1() != nullptr, opens);
        // The window count is checked beside the owner's pointer, so a window that the owner does
        // not know of would be noticed too.
        QCOMPARE(windowsTitled("Form1"), opens ? 1 : 0);
        QCOMPARE(d.owner->form2(), nullptr);
        if (opens)
            QVERIFY(tk::widgetOf(d.owner->form1()->window)->isVisible());
    }

    // A frame draws only its outline and its caption: below the caption's room, everything it
    // draws inside the outline would lie over a control. A desktop font too tall for that room
    // makes the caption smaller instead.
    void frameDrawsNothingOverItsControls_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<qreal>("points");
        // Two dialogs at three sizes make six rows. The larger sizes stand for desktop fonts that
        // are too tall for the caption's room.
        for (const char* dialog : {"Form1", "Form2"})
            for (qreal points : {9.0, 14.0, 24.0})
                QTest::addRow("%s, %g points", dialog, points) << dialog << points;
    }
    void frameDrawsNothingOverItsControls() {
        QFETCH(QString, dialog);
        QFETCH(qreal, points);
        Dialogs d;
        tk::Frame& frame = dialog == "Form1" ? d.openForm1()->Frame1 : d.openForm2()->fraAutoColor;
        QWidget* w = tk::widgetOf(frame);
        QFont font = w->font();
        // The size is set on the frame itself, so the test does not depend on the font of the
        // desktop it runs on.
        font.setPointSizeF(points);
        w->setFont(font);
        QImage own(w->size(), QImage::Format_RGB32);
        const QColor background = w->palette().color(QPalette::Window);
        // Filled with the window colour first, so a pixel that differs afterwards was drawn by the
        // frame.
        own.fill(background);
        w->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground); // not its controls

        const int controlsTop = 16; // "Icon Open" and the sample box, at 240 twips
        // -1 means that no outline has been found yet.
        int outlineTop = -1, captionInk = 0;
        // Counts the drawn pixels near the left end of the rows above the controls, where the
        // caption stands.
        for (int y = 0; y < controlsTop; ++y)
            for (int x = 8; x < 60; ++x)
                captionInk += own.pixelColor(x, y) != background;
        // Searches downwards in one column, 40 pixels right of the middle and so away from the
        // caption's start. In Form1, 249 pixels wide, that is column 124 + 40 = 164. The loop ends
        // at the first row that differs.
        for (int y = 0; y < controlsTop && outlineTop < 0; ++y)
            if (own.pixelColor(w->width() / 2 + 40, y) != background)
                outlineTop = y;
        QVERIFY2(captionInk > 20, "no caption above the controls");
        // Row 0 is refused as well as "not found": the outline has to run through the caption's
        // rows and not along the very top.
        QVERIFY2(outlineTop > 0, "no outline top edge through the caption's rows");
        // Two pixels at the left, right and bottom are left out, because the outline itself runs
        // there.
        for (int y = controlsTop; y < w->height() - 2; ++y)
            for (int x = 2; x < w->width() - 2; ++x)
                if (own.pixelColor(x, y) != background)
                    QFAIL(qPrintable(
                        QStringLiteral("the frame drew over its controls at %1,%2").arg(x).arg(y)));
    }

    void dialogsAreFixedOwnedWindowsCentredOnTheMainWindow_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("client");
        QTest::newRow("Form1") << "Form1" << QSize(249, 121);
        QTest::newRow("Form2") << "Form2" << QSize(297, 201);
    }
    void dialogsAreFixedOwnedWindowsCentredOnTheMainWindow() {
        QFETCH(QString, which);
        QFETCH(QSize, client);
        Dialogs d;
        tk::Window& window = which == "Form1" ? d.openForm1()->window : d.openForm2()->window;
        QWidget* w = tk::widgetOf(window);
        QWidget* main = tk::widgetOf(d.form->window);
        QCOMPARE(window.caption(), which.toStdString());
        QCOMPARE(w->size(), client);
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(w->minimumSize(), client);
        QCOMPARE(w->maximumSize(), client);
        const Qt::WindowFlags flags = w->windowFlags();
        // Qt's window types share bits, so the type is compared as a whole under the mask. Testing
        // for the Dialog bits alone could mix it up with a related type.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->parentWidget(), main); // transient for the main window: no taskbar entry
        // Not modal: the strip and the menus stay usable while a dialog is open, which other tests
        // here rely on.
        QCOMPARE(w->windowModality(), Qt::NonModal);
        // The centres are compared with the frames included. Two pixels of difference are allowed,
        // since halving odd sizes rounds.
        const QPoint offset = w->frameGeometry().center() - main->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
    }

    void form1ControlsSitWhereDesigned() {
        Dialogs d;
        Form1& f = *d.openForm1();
        struct Row {
            const char* caption;
            QRect rect;
            bool enabled;
        };
        // The rows are in index order, and the first box is the one that can be used. "Icon Paste"
        // starts at 2400 and not at 2280 like the others of its column.
        const Row rows[] = {
            {"Icon Open", pixelRect(120, 240, 1455, 375), true},
            {"Icon &New", pixelRect(120, 600, 1455, 375), false},
            {"Icon &Save", pixelRect(120, 960, 1455, 375), false},
            {"Icon Print", pixelRect(120, 1320, 1455, 375), false},
            {"Icon Delete", pixelRect(2280, 240, 1215, 375), false},
            {"Icon Cut", pixelRect(2280, 600, 1215, 375), false},
            {"Icon Copy", pixelRect(2280, 960, 1215, 375), false},
            {"Icon Paste", pixelRect(2400, 1320, 1215, 375), false},
        };
        QWidget* window = tk::widgetOf(f.window);
        for (int i = 0; i < 8; ++i) {
            QWidget* box = tk::widgetOf(f.Check1(i));
            QCOMPARE(QString::fromStdString(f.Check1(i).caption()), QString(rows[i].caption));
            // A widget's own position is relative to its parent, so the corner is mapped to the
            // window before it is compared with the design.
            QCOMPARE(QRect(box->mapTo(window, QPoint(0, 0)), box->size()), rows[i].rect);
            QCOMPARE(f.Check1(i).enabled(), rows[i].enabled);
            QCOMPARE(f.Check1(i).value(), 0);
        }
        QCOMPARE(f.Frame1.caption(), std::string("Toolbar Icon "));
        QCOMPARE(tk::widgetOf(f.Frame1)->geometry(), QRect(0, 0, 249, 121));
        QCOMPARE(tk::widgetOf(f.Command1)->geometry(), pixelRect(2280, 1320, 1335, 375));
        // "Icon Paste" is hidden behind the OK button, which is neither default nor cancel.
        const QRect paste = rows[7].rect;
        // childAt gives the topmost widget at a point. The box covers pixels 160 to 240 across and
        // the button 152 to 240, at the same height, so the button has to be found at the corners
        // as well as in the middle.
        for (QPoint at : {paste.topLeft(), paste.center(), paste.bottomRight() - QPoint(1, 0)})
            QCOMPARE(window->childAt(at), tk::widgetOf(f.Command1));
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(QApplication::focusWidget(), tk::widgetOf(f.Check1(0)));
        // Were the button the default or the cancel button, one of these two keys would close the
        // dialog.
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Escape);
        settle();
        QVERIFY(f.window.isOpen());
    }

    void form1IsOneWindowOnlyRaisedWhenOpen() {
        Dialogs d;
        Form1* first = d.openForm1();
        QVERIFY(first);
        // Through the popup: the box does not follow, and a reopening that ran Load would check it.
        d.form->mnuOpenIcon.trigger();
        QVERIFY(d.form->IsFirstIconRemoved());
        doubleClick(d.pane(), ShownForm::spot("bare"));
        settle();
        // The same pointer means that the double-click raised the open dialog. The box still shows
        // 0 although the icon is gone, because the strip is read at Load and not followed
        // afterwards.
        QCOMPARE(d.owner->form1(), first);
        QCOMPARE(first->Check1(0).value(), 0);
        QCOMPARE(windowsTitled("Form1"), 1);

        // OK unloads; the next opening, even before the old one is discarded, builds afresh.
        QTest::mouseClick(tk::widgetOf(first->Command1), Qt::LeftButton);
        // The owner forgets the dialog during the click itself. No events have run yet, so the old
        // window may still be waiting to be destroyed.
        QCOMPARE(d.owner->form1(), nullptr);
        d.form->mnuEditToolbar.trigger();
        // Asked for without openForm1(), which would settle and so discard the old dialog before
        // the new one is looked at.
        Form1* second = d.owner->form1();
        QVERIFY(second);
        // A new dialog runs Load, which finds the icon removed and checks the box.
        QCOMPARE(second->Check1(0).value(), 1);
        settle();
        QCOMPARE(windowsTitled("Form1"), 1);
        // Settling discards the old window. That must not make the owner drop the new one, which
        // has taken its place by then.
        QCOMPARE(d.owner->form1(), second);

        closeBox(second->window);
        QCOMPARE(d.owner->form1(), nullptr);
        QCOMPARE(windowsTitled("Form1"), 0);
    }

    // However often and by whatever route a window is closed (its OK button, code, the close box,
    // a close box that the window manager sends once more after the window went), Unload runs once
    // and whoever made it hears of it once; the next opening builds a new one.
    void aWindowClosedTwiceTellsItsOwnerOnce_data() {
        // Each row names two routes: "code" for Window::close, "box" for the close box, "unload"
        // for a close from inside the Unload handler, and "main" for closing the main window.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("code, code") << "code"
                                    << "code";
        QTest::newRow("close box, close box") << "box"
                                              << "box";
        QTest::newRow("code, close box") << "code"
                                         << "box";
        QTest::newRow("close box, code") << "box"
                                         << "code";
        QTest::newRow("from its own Unload") << "unload"
                                             << "code";
        QTest::newRow("code, then the main window") << "code"
                                                    << "main";
    }
    void aWindowClosedTwiceTellsItsOwnerOnce() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        Dialogs d;
        Form2& f = *d.openForm2();
        tk::Window& window = f.window;
        int unloads = 0, told = 0;
        // The handler in place is copied and called from the new one, so the dialog still does its
        // own work on closing and the test merely counts along.
        auto unload = window.onUnload;
        window.onUnload = [&, unload] {
            ++unloads;
            unload();
            // Closes the window again while it is still closing. Without a guard this would start
            // Unload once more from within itself.
            if (first == "unload")
                window.close();
        };
        auto closed = window.onClosed;
        window.onClosed = [&told, closed] {
            ++told;
            closed(); // discards the window
        };
        QWidget* widget = tk::widgetOf(window);
        const auto closeBy = [&](const QString& how) {
            if (how == "box") {
                // What the window system hands the window for a click on its close box.
                QCloseEvent event;
                // Sent to the window handle, below the widget, so the event takes the route of a
                // real close request and does not start at QWidget::close().
                QApplication::sendEvent(widget->windowHandle(), &event);
            } else if (how == "main") {
                d.form->window.close();
            } else {
                // Also taken for "unload". That row thus closes three times: here, from inside the
                // handler, and once more by its second route.
                window.close();
            }
        };
        closeBy(first);
        // The second arrives before the window is discarded, as one queued behind the first does.
        closeBy(second);
        settle();
        QCOMPARE(unloads, 1);
        QCOMPARE(told, 1);
        QCOMPARE(d.owner->form2(), nullptr);
        if (second != "main") {
            Form2* again = d.openForm2();
            QVERIFY(again && again->window.isOpen());
            // The counting handlers were set on the first window alone. A count still at 1 shows
            // that opening the new dialog did not run the old one's Unload again.
            QCOMPARE(unloads, 1);
        }
    }

    void form1LoadReadsTheStrip_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("icon on the strip, design positions") << false;
        QTest::newRow("restored in the removed layout, icon shown") << true;
    }
    void form1LoadReadsTheStrip() {
        QFETCH(bool, removed);
        Dialogs d;
        if (removed) {
            // What a restart in the removed layout leaves: the positions, but the icon visible.
            d.form->ApplyIconRemovedLayout();
            // The layout call hid the icon, and it is shown again here, so that the positions and
            // the visibility disagree.
            d.form->Image4.setVisible(true);
        }
        Form1& f = *d.openForm1();
        // Image4 is visible in both rows, so the box can't be going by that. It has to judge from
        // where the elements sit.
        QCOMPARE(f.Check1(0).value(), removed ? 1 : 0);
        // inRemovedLayout asks for a hidden Image4. As the icon was made visible above, opening
        // the dialog must have hidden it again, while the positions stay as they were and are not
        // shifted a second time.
        if (removed)
            QVERIFY(inRemovedLayout(*d.form));
        else
            QVERIFY(atDesignPositions(*d.form));
        // Opening the dialog leaves the popup item's check mark alone, even when the box comes up
        // checked.
        QCOMPARE(d.form->mnuOpenIcon.checked(), true);
    }

    void form1BoxAndPopupStayIndependent() {
        Dialogs d;
        Form1& f = *d.openForm1();
        tk::CheckBox& open = f.Check1(0);

        clickBox(open);
        // A checked box means that the icon is removed, so 1 goes with the removed layout.
        QCOMPARE(open.value(), 1);
        QVERIFY(inRemovedLayout(*d.form));
        // The popup's mark does not follow the box: it is still on although the icon has gone.
        QCOMPARE(d.form->mnuOpenIcon.checked(), true);
        // The popup's next use puts the icon back; the box stays checked.
        d.form->mnuOpenIcon.trigger();
        // The present layout is expected here and not the design one, as the icon has been away
        // once.
        QVERIFY(inPresentLayout(*d.form));
        QCOMPARE(open.value(), 1);

        clickBox(open);
        QCOMPARE(open.value(), 0);
        QVERIFY(inPresentLayout(*d.form));
        // Removed through the popup, the box stays unchecked; checking it applies the removed
        // layout once more, unchecking it puts the icon back.
        d.form->mnuOpenIcon.trigger();
        QVERIFY(inRemovedLayout(*d.form));
        QCOMPARE(open.value(), 0);
        clickBox(open);
        QCOMPARE(open.value(), 1);
        // The strip was already in the removed layout. Applying it again must end at the same
        // positions and not shift everything by a further step.
        QVERIFY(inRemovedLayout(*d.form));
        clickBox(open);
        QCOMPARE(open.value(), 0);
        QVERIFY(inPresentLayout(*d.form));
        // Now the icon is on the strip and the mark is off. Two uses of the popup took turns with
        // the box, so the mark no longer tells where the icon is.
        QCOMPARE(d.form->mnuOpenIcon.checked(), false);

        // OK, then reopening: the box shows the strip as it is now.
        d.form->mnuOpenIcon.trigger();
        userClick(f.Command1);
        // The icon was removed through the popup while the box showed 0. A new dialog reads the
        // strip and comes up with 1. The reference f is stale from the click on OK onwards.
        QCOMPARE(d.openForm1()->Check1(0).value(), 1);
    }

    // Setting the value from code raises Click once per change, and the box shows the value: back
    // at 0 it looks as clear as it did before it was ever set. Values outside 0..2 are refused.
    void form1CheckBoxValueFromCode() {
        Dialogs d;
        Form1& f = *d.openForm1();
        tk::CheckBox& open = f.Check1(0);
        QWidget* box = tk::widgetOf(open);
        const auto look = [box] { return box->grab().toImage(); };
        // The look before any change is kept as the measure. Later pictures are compared with it
        // pixel by pixel.
        const QImage clear = look();
        int clicks = 0;
        // Takes the place of the dialog's own handler, so clicks are counted from here on and the
        // strip is no longer touched.
        open.onClick = [&] { ++clicks; };
        open.setValue(0);
        // The box already had the value 0, so nothing changed and no Click is raised.
        QCOMPARE(clicks, 0);
        open.setValue(1);
        QCOMPARE(clicks, 1);
        const QImage checked = look();
        QVERIFY(checked != clear);
        open.setValue(1);
        QCOMPARE(clicks, 1);
        open.setValue(2);
        QCOMPARE(clicks, 2);
        QCOMPARE(open.value(), 2);
        const QImage grayed = look();
        QVERIFY(grayed != clear && grayed != checked);
        open.setValue(0);
        QCOMPARE(clicks, 3);
        QCOMPARE(open.value(), 0);
        QCOMPARE(look(), clear);
        open.setValue(1);
        open.setValue(0);
        // Running total: 1, 2 and 0 gave three clicks, and setting 1 and then 0 adds two more.
        QCOMPARE(clicks, 5);
        QCOMPARE(look(), clear);
        open.setValue(2);
        clickBox(open); // a user's click never leads to grayed
        // setValue(2) was the sixth click and the user's click the seventh. From grayed the user's
        // click leads to 1.
        QCOMPARE(clicks, 7);
        QCOMPARE(open.value(), 1);
        QCOMPARE(look(), checked);
        // Values on both sides of the range. 256 would turn into 0 if it were cut down to one
        // byte, so it must be refused before any such conversion.
        for (int refused : {3, 5, -1, 256}) {
            open.setValue(refused);
            QCOMPARE(open.value(), 1);
            QCOMPARE(clicks, 7);
            QCOMPARE(look(), checked);
        }
        clickBox(open);
        QCOMPARE(open.value(), 0);
        QCOMPARE(clicks, 8);
        QCOMPARE(look(), clear);
    }

    // The captions are sized for a narrow interface font; a wider desktop font makes them smaller
    // until each fits beside its box, whether the dialog opens with that font or the desktop
    // switches to it while the dialog is open, and they grow back with a narrower one.
    void form1CaptionsFitAWideDesktopFont_data() {
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("opened with the wide font") << false;
        QTest::newRow("switched to while open") << true;
    }
    void form1CaptionsFitAWideDesktopFont() {
        QFETCH(bool, whileOpen);
        const QFont before = QApplication::font();
        // The application font outlives the test. A destructor puts it back even when a failing
        // check returns early, and because this object is declared before the dialogs it runs
        // after they are gone.
        struct Restore {
            QFont font;
            ~Restore() { QApplication::setFont(font); }
        } restore{before};
        QFont wide(QStringLiteral("DejaVu Sans"));
        wide.setPointSizeF(13);
        // Wider letter spacing on top of a large size, so that captions are too wide for their
        // room. A later check makes sure that this really happened.
        wide.setLetterSpacing(QFont::PercentageSpacing, 115);
        if (!whileOpen)
            QApplication::setFont(wide);
        Dialogs d;
        Form1& f = *d.openForm1();
        if (whileOpen) {
            QApplication::setFont(wide);
            settle();
        }
        // Each caption fits beside its box at the size it has, and would not at the next size up
        // unless that is bigger than the desktop's font: shrunk as far as needed, no further.
        const auto check = [&](const QFont& desktop, QString* why) {
            // QVERIFY returns without a value and so can't be used in a function that returns
            // bool. This one reports by its result and through *why.
            bool anyShrunk = false;
            for (int i = 0; i < 7; ++i) { // the eighth is behind the OK button
                auto* box = qobject_cast<QCheckBox*>(tk::widgetOf(f.Check1(i)));
                // The ampersand marks the access key and is not drawn, so it must not be measured.
                const QString shown = QString::fromStdString(f.Check1(i).caption()).remove('&');
                QStyle* style = box->style();
                // What is left for the caption beside the indicator and the gap after it. Both
                // come from the style, so the test holds for whichever style is in use.
                const int room = box->width() -
                                 style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
                                 style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
                const QFont font = box->font();
                QFont larger = font;
                // Half a point up is the next size tried, to show that the caption was not made
                // smaller than it had to be.
                larger.setPointSizeF(font.pointSizeF() + 0.5);
                const int needed = QFontMetrics(font).horizontalAdvance(shown);
                *why = QStringLiteral("%1: %2 px of text in %3 px at %4 pt of %5 pt")
                           .arg(shown)
                           .arg(needed)
                           .arg(room)
                           .arg(font.pointSizeF())
                           .arg(desktop.pointSizeF());
                // *why already holds this box's figures, so a false result comes with the numbers
                // of the box that failed. The family must stay the desktop's; the size alone may
                // change.
                if (font.family() != desktop.family() || needed > room)
                    return false;
                if (font.pointSizeF() < desktop.pointSizeF()) {
                    anyShrunk = true;
                    // Two pixels are allowed for: with a room of 80, a next size that needs 78
                    // means the caption was shrunk too far, while one that needs 79 is accepted.
                    if (QFontMetrics(larger).horizontalAdvance(shown) <= room - 2)
                        return false;
                } else if (font.pointSizeF() != desktop.pointSizeF()) {
                    return false;
                }
            }
            *why = anyShrunk ? QString() : QStringLiteral("nothing shrunk");
            // Fitting without any shrinking also counts as success here. The caller can tell it
            // from *why, which is then not empty.
            return true;
        };
        QString why;
        QVERIFY2(check(wide, &why), qPrintable(why));
        // Guards the test itself. On a machine where the wide font fits as it is, the check above
        // would pass without having tried any shrinking.
        QVERIFY2(why.isEmpty(), "the wide font fitted without shrinking: it tests nothing");
        // Back to a narrow font, the captions take it as far as it fits.
        QFont narrow = before;
        // Small enough to let captions grow back. Whether any of them is still shrunk does not
        // matter here, so the text in why is not looked at after a pass.
        narrow.setPointSizeF(8);
        QApplication::setFont(narrow);
        settle();
        QVERIFY2(check(narrow, &why), qPrintable(why));
    }

    void form1DisabledBoxesTakeNoClicks_data() {
        QTest::addColumn<int>("index");
        // Boxes 1 to 6 are disabled and within reach of the mouse. Box 7 is left out; it lies
        // behind the OK button.
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("Check1(%d)", i) << i;
    }
    void form1DisabledBoxesTakeNoClicks() {
        QFETCH(int, index);
        Dialogs d;
        Form1& f = *d.openForm1();
        clickBox(f.Check1(index));
        QVERIFY(QTest::qWaitForWindowActive(tk::widgetOf(f.window)));
        // N and S are the letters of "Icon &New" and "Icon &Save", which are disabled, so their
        // access keys must do nothing either.
        QTest::keyClick(tk::widgetOf(f.window), Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(tk::widgetOf(f.window), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(300); // an access key would press the box for a moment
        QCOMPARE(f.Check1(index).value(), 0);
        // The design positions would be lost for good after one removal, so this also rules out a
        // removal that was undone again.
        QVERIFY(atDesignPositions(*d.form));
        QVERIFY(d.form->Image4.visible());
    }

    // Form2

    void form2FirstOpeningWithAnEmptyStore() {
        Dialogs d;
        Form2& f = *d.openForm2();
        QCOMPARE(f.Picture1.backColor(), Blue);
        // The sample's colour is kept as a system colour and not as a fixed one. What it looks
        // like depends on the desktop.
        QCOMPARE(f.Text1.backColor(), tk::SysColour::WindowBackground);
        // Compares with the Base colour of another widget's palette, because the actual colour
        // differs from one desktop theme to the next.
        QCOMPARE(tk::widgetOf(f.Text1)->palette().color(QPalette::Base),
                 tk::widgetOf(f.fraAutoColor)->palette().color(QPalette::Base));
        QCOMPARE(f.Text1.fontName(), std::string("Tahoma"));
        QCOMPARE(f.Text1.fontSize(), 8.0);
        QCOMPARE(f.Text1.fontBold(), true);
        QCOMPARE(f.Text1.text(), std::string("Text1"));
        // The picker's colour starts at 0 and does not take over the preview's blue.
        QCOMPARE(f.CommonColor.color(), tk::Colour(0));
        QCOMPARE(f.fraAutoColor.caption(), std::string("Palet Color"));
        QCOMPARE(f.Label1.caption(), std::string(26, ' ') + "<");
        QCOMPARE(tk::widgetOf(f.Picture1)->geometry(), pixelRect(2280, 90, 2175, 2925));
        QCOMPARE(tk::widgetOf(f.Label1)->geometry(), pixelRect(2160, 120, 135, 2775));
        // Opening uses the defaults without storing them. The file is first written when the
        // dialog closes.
        QVERIFY(!QFile::exists(d.config.settingsFile()));
    }

    void form2UnloadWritesFourKeys_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Alt+O") << "alt+o";
        QTest::newRow("close box") << "close box";
        QTest::newRow("narrowed, then OK") << "narrowed";
        QTest::newRow("the main window closes") << "main";
    }
    void form2UnloadWritesFourKeys() {
        QFETCH(QString, how);
        Dialogs d;
        Form2& f = *d.openForm2();
        QWidget* w = tk::widgetOf(f.window);
        if (how == "ok") {
            userClick(f.Command2);
        } else if (how == "alt+o") {
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_O, Qt::AltModifier);
            // An access key presses the button for a moment; the closed dialog is then discarded,
            // so ask the owner rather than the dialog.
            QTRY_COMPARE(d.owner->form2(), nullptr);
        } else if (how == "close box") {
            closeBox(f.window);
        } else if (how == "narrowed") {
            // A click on the arrow label narrows the window to 2270 twips, frame included.
            userClick(f.Label1);
            QCOMPARE(f.window.outerWidth(), 2270.0f);
            QCOMPARE(w->frameGeometry().width(), px(2270));
            QCOMPARE(w->height(), 201);
            // The preview begins at 2280 / 15 = 152 pixels and the whole frame is now 151 wide, so
            // the preview is outside the window.
            QVERIFY(!w->rect().contains(tk::widgetOf(f.Picture1)->geometry().topLeft()));
            userClick(f.Command2);
        } else {
            // Closing the main window has to unload the open dialog too, or its four values would
            // be lost.
            d.form->window.close();
            settle();
            QVERIFY(!d.form->window.isOpen());
        }
        QCOMPARE(d.owner->form2(), nullptr);
        // 16711680 is 0xFF0000, the blue of the untouched preview.
        QCOMPARE(d.stored("Color", "1"), QString("16711680"));
        // The system colour 0x80000005 written as a signed 32-bit number: -2147483648 + 5. It is
        // stored as such and not as the colour it stands for today.
        QCOMPARE(d.stored("Color", "2"), QString("-2147483643"));
        QCOMPARE(d.stored("Config", "FontName"), QString("Tahoma"));
        QCOMPARE(d.stored("Config", "FontSize"), QString("8"));
        // The sample is bold at this point, yet that is not among the values written. The search
        // would also find a key with a trailing space.
        QVERIFY2(!d.fileText().contains("FontBold"), d.fileText().constData());
        if (how == "main")
            return;
        // The next opening has the design size again.
        Form2& again = *d.openForm2();
        // The narrowed width is not remembered: a new dialog starts at full size, whichever way
        // the last one was closed.
        QCOMPARE(tk::widgetOf(again.window)->size(), QSize(297, 201));
        QCOMPARE(windowsTitled("Form2"), 1);
    }

    void form2LoadAppliesStoredValues_data() {
        QTest::addColumn<QString>("bold"); // stored "FontBold ", or empty for none
        QTest::addColumn<bool>("expectBold");
        QTest::newRow("no bold key") << "" << true;
        QTest::newRow("bold 0") << "0" << false;
        QTest::newRow("bold 1") << "1" << true;
        // A value that is not a number leaves the sample bold, as a missing key does.
        QTest::newRow("bold unreadable") << "heavy" << true;
    }
    void form2LoadAppliesStoredValues() {
        QFETCH(QString, bold);
        QFETCH(bool, expectBold);
        Dialogs d;
        {
            // The block ends the store before the dialog opens, so the dialog reads what was
            // stored and shares no object with the test.
            SettingsStore store;
            store.write("Tessavine", "Color", "1", "255");
            store.write("Tessavine", "Color", "2", "-2147483633");
            store.write("Tessavine", "Config", "FontSize", "11.5");
            store.write("Tessavine", "Config", "FontName", "Courier");
            // The key that is read ends in a space. Below, the key without the space is set to 0,
            // so the rows that expect bold would fail if that one were read in its place.
            if (!bold.isEmpty())
                store.write("Tessavine", "Config", "FontBold ", bold.toStdString());
            store.write("Tessavine", "Config", "FontBold", "0"); // not the key that is read
        }
        Form2& f = *d.openForm2();
        QCOMPARE(f.Picture1.backColor(), Red);
        QCOMPARE(f.Text1.backColor(), tk::SysColour::ButtonFace);
        QCOMPARE(f.Text1.fontSize(), 11.5);
        QCOMPARE(f.Text1.fontName(), std::string("Courier"));
        QCOMPARE(f.Text1.fontBold(), expectBold);
        userClick(f.Command2);
        // Untouched values are written back as they were read. The system colour stays a negative
        // number, and 11.5 keeps its fraction.
        QCOMPARE(d.stored("Color", "1"), QString("255"));
        QCOMPARE(d.stored("Color", "2"), QString("-2147483633"));
        QCOMPARE(d.stored("Config", "FontSize"), QString("11.5"));
        QCOMPARE(d.stored("Config", "FontName"), QString("Courier"));
    }

    void form2SwatchesPaintPreviewSampleAndFirstFrames_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<uint>("colour");
        QTest::newRow("0 white") << 0 << 0x00FFFFFFu;
        QTest::newRow("9 light red") << 9 << 0x008080FFu;
        QTest::newRow("17 red") << 17 << 0x000000FFu;
        QTest::newRow("22 blue") << 22 << 0x00FF0000u;
        // Red is the lowest byte: 0x000040C0 is red C0, green 40 and no blue.
        QTest::newRow("26 dark orange") << 26 << 0x000040C0u;
        QTest::newRow("40 black") << 40 << 0x00000000u;
        QTest::newRow("47 darkest magenta") << 47 << 0x00400040u;
        QTest::newRow("48 white") << 48 << 0x00FFFFFFu;
        QTest::newRow("63 white") << 63 << 0x00FFFFFFu;
    }
    void form2SwatchesPaintPreviewSampleAndFirstFrames() {
        QFETCH(int, k);
        QFETCH(uint, colour);
        Dialogs d;
        Form2& f = *d.openForm2();
        // Eight swatches to a row, 240 twips or 16 pixels apart, each 17 pixels wide and high.
        // Swatch 26 is in column 2 of row 3, so its corner is at 600 and 1320 twips, pixel 40 and
        // 88.
        QCOMPARE(tk::widgetOf(f.PictureColor(k))->geometry(),
                 pixelRect(120 + 240 * (k % 8), 600 + 240 * (k / 8), 255, 255));
        f.Picture1.setBackColor(0x00123456); // so that even a blue swatch shows a change
        // The last four frames are noted beforehand, because a swatch is to colour the first four
        // and leave these alone.
        tk::Colour others[4];
        for (int i = 4; i < 8; ++i)
            others[i - 4] = d.form->Shape5(i).backColor();
        // Neighbours overlap by a pixel; the middle belongs to this swatch alone.
        userClick(f.PictureColor(k));
        QCOMPARE(f.Picture1.backColor(), tk::Colour(colour));
        QCOMPARE(f.Text1.backColor(), tk::Colour(colour));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(d.form->Shape5(i).backColor(), tk::Colour(colour));
        for (int i = 4; i < 8; ++i)
            QCOMPARE(d.form->Shape5(i).backColor(), others[i - 4]);
        QCOMPARE(f.PictureColor(k).backColor(), tk::Colour(colour));
        // Choosing a colour stores nothing yet. That waits for the dialog to close.
        QVERIFY(!QFile::exists(d.config.settingsFile()));
    }

    // Every swatch shows its own colour, and a click on it gives the preview exactly that colour,
    // which the dialog saves as it closes: no swatch shows or gives its neighbour's.
    void form2EverySwatchShowsAndSavesItsOwnColour() {
        // The colours as designed, 0x00BBGGRR, row by row: down a column the shade darkens.
        static constexpr uint Designed[6][8] = {
            {0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF},
            {0xE0E0E0, 0x8080FF, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080, 0xFF80FF},
            {0xC0C0C0, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF},
            {0x808080, 0x0000C0, 0x0040C0, 0x00C0C0, 0x00C000, 0xC0C000, 0xC00000, 0xC000C0},
            {0x404040, 0x000080, 0x004080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080},
            {0x000000, 0x000040, 0x404080, 0x004040, 0x004000, 0x404000, 0x400000, 0x400040}};
        Dialogs d;
        for (int k = 0; k < 64; ++k) {
            const uint colour = k < 48 ? Designed[k / 8][k % 8] : 0xFFFFFFu; // rows 6, 7: white
            const QColor shown(int(colour & 0xFF), int((colour >> 8) & 0xFF),
                               int((colour >> 16) & 0xFF));
            const QString which = QStringLiteral("swatch %1").arg(k);
            // Each step waits only on what it needs: 64 openings at a settle's pause each
            // would take seconds.
            d.form->mnuPaletColor.trigger();
            QVERIFY(d.owner->form2());
            Form2& f = *d.owner->form2();
            QWidget* swatch = tk::widgetOf(f.PictureColor(k));
            QVERIFY2(swatch->grab().toImage().pixelColor(swatch->rect().center()) == shown,
                     qPrintable(which));
            // Whatever the colour, the preview shows a change.
            f.Picture1.setBackColor(colour ^ 0x00010101u);
            QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
            QVERIFY2(f.Picture1.backColor() == tk::Colour(colour), qPrintable(which));
            QWidget* preview = tk::widgetOf(f.Picture1);
            QVERIFY2(preview->grab().toImage().pixelColor(preview->rect().center()) == shown,
                     qPrintable(which));
            QWidget* ok = tk::widgetOf(f.Command2);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            QTRY_COMPARE(d.owner->form2(), nullptr);
            QVERIFY2(d.stored("Color", "1") == QString::number(colour), qPrintable(which));
        }
    }

    // The arrow beside the preview shows its "<": ink in the text colour, pointing left, its tip
    // at the middle of its rows and its two ends at their right.
    void form2ArrowStripShowsItsArrow() {
        Dialogs d;
        Form2& f = *d.openForm2();
        QWidget* arrow = tk::widgetOf(f.Label1);
        const QImage shot = arrow->grab().toImage();
        // Ink: nearer the text colour than the background, whatever the smoothing of its edges.
        const QColor text = arrow->palette().color(arrow->foregroundRole());
        const QColor background = arrow->palette().color(arrow->backgroundRole());
        const auto isInk = [&](int x, int y) {
            const QColor c = shot.pixelColor(x, y);
            const auto distance = [&c](const QColor& to) {
                return std::abs(c.red() - to.red()) + std::abs(c.green() - to.green()) +
                       std::abs(c.blue() - to.blue());
            };
            return distance(text) < distance(background);
        };
        int top = shot.height(), bottom = -1, left = shot.width(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (isInk(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(bottom - top >= 3 && right - left >= 2, "no arrow drawn");
        // Where each ink row starts: furthest left in the middle, furthest right at the ends.
        const auto rowStart = [&](int y) {
            for (int x = 0; x < shot.width(); ++x)
                if (isInk(x, y))
                    return x;
            return shot.width();
        };
        const int middle = (top + bottom) / 2;
        QVERIFY(rowStart(middle) < rowStart(top));
        QVERIFY(rowStart(middle) < rowStart(bottom));
        QCOMPARE(std::min(rowStart(middle), std::min(rowStart(middle - 1), rowStart(middle + 1))),
                 left);
    }

    void form2SwatchColoursOutliveTheDialogButOnlyPreviewAndSampleAreSaved() {
        Dialogs d;
        userClick(d.openForm2()->PictureColor(17));
        userClick(d.owner->form2()->Command2);
        // The frames belong to the main form, so they keep the red after the dialog that set it
        // has closed.
        QCOMPARE(d.form->Shape5(0).backColor(), Red);
        QCOMPARE(d.stored("Color", "1"), QString("255"));
        QCOMPARE(d.stored("Color", "2"), QString("255"));
        Form2& again = *d.openForm2();
        QCOMPARE(again.Picture1.backColor(), Red);
        QCOMPARE(again.Text1.backColor(), Red);
        // A swatch does not touch the picker's colour, nor is that colour stored, so it is 0 again
        // in the new dialog.
        QCOMPARE(again.CommonColor.color(), tk::Colour(0));
        // Two groups in the file and no more: the colours of the frames are not saved, though they
        // were changed.
        QCOMPARE(FreshSettings(d.config.settingsFile())->childGroups(),
                 QStringList({"Color", "Config"}));
    }

    void form2MenuWhileOpenMakesNoSecondDialog() {
        Dialogs d;
        Form2* first = d.openForm2();
        userClick(first->PictureColor(17));
        // Nothing is stored yet at this point, so a second Load would have set the preview back to
        // blue. The red below shows that it did not run.
        QCOMPARE(d.openForm2(), first);
        QCOMPARE(first->Picture1.backColor(), Red); // Load did not run again
        QCOMPARE(windowsTitled("Form2"), 1);
    }

    void form2Picker_data() {
        QTest::addColumn<QStringList>("steps");     // "Color", "Text1", "swatch22"
        // A signed 64-bit type leaves room for -1 beside all colour values.
        QTest::addColumn<QList<qint64>>("answers"); // -1 cancels
        QTest::addColumn<bool>("fails");
        QTest::addColumn<uint>("preview");
        QTest::addColumn<uint>("sample");
        QTest::addColumn<QList<qint64>>("starts"); // the colour each picking started from
        const qint64 cancel = -1;
        const uint design = tk::SysColour::WindowBackground;
        QTest::newRow("confirm on Color") << QStringList{"Color"} << QList<qint64>{0x00AA00}
                                          << false << 0x00AA00u << design << QList<qint64>{0};
        // A cancelled picker still hands over its current colour. Before any confirm that is 0, so
        // the preview turns from blue to black, while the sample is left alone.
        QTest::newRow("cancel on Color before any confirm")
            << QStringList{"Color"} << QList<qint64>{cancel} << false << 0u << design
            << QList<qint64>{0};
        QTest::newRow("cancel in the sample before any confirm")
            << QStringList{"Text1"} << QList<qint64>{cancel} << false << Blue << 0u
            << QList<qint64>{0};
        // The confirm colours the preview 0x123456, the swatch makes preview and sample blue, and
        // the cancel brings 0x123456 back to the preview. The sample keeps the swatch's blue. The
        // second picker starts from 0x123456, so the swatch did not change the picker's colour.
        QTest::newRow("confirm, swatch, cancel")
            << QStringList{"Color", "swatch22", "Color"} << QList<qint64>{0x123456, cancel} << false
            << 0x123456u << 0xFF0000u << QList<qint64>{0, 0x123456};
        // The button and the sample share one picker colour: the cancel in the sample gives it the
        // green that was confirmed on the button.
        QTest::newRow("confirm on Color, cancel in the sample")
            << QStringList{"Color", "Text1"} << QList<qint64>{0x00AA00, cancel} << false
            << 0x00AA00u << 0x00AA00u << QList<qint64>{0, 0x00AA00};
        QTest::newRow("confirm in the sample, confirm on Color")
            << QStringList{"Text1", "Color"} << QList<qint64>{0x000011, 0x220000} << false
            << 0x220000u << 0x000011u << QList<qint64>{0, 0x000011};
        QTest::newRow("failing picker in the sample: the sample takes the unchanged colour")
            << QStringList{"Text1"} << QList<qint64>{} << true << Blue << 0u << QList<qint64>{0};
        // Unlike a cancel, a failure on Color changes nothing: the preview stays blue. The sample
        // in the row above does take the picker's 0 after a failure.
        QTest::newRow("failing picker on Color: the preview stays")
            << QStringList{"Color"} << QList<qint64>{} << true << Blue << design
            << QList<qint64>{0};
    }
    void form2Picker() {
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, answers);
        QFETCH(bool, fails);
        QFETCH(uint, preview);
        QFETCH(uint, sample);
        QFETCH(QList<qint64>, starts);
        // Declared before the dialogs, so it is destroyed after them and the host set below stays
        // valid while they exist.
        TitledModal modal;
        Dialogs d;
        // Set once the dialogs' own setup is done, so that this host is the one in use when the
        // picker is asked for.
        tk::Application::instance().setModalHost(&modal);
        modal.pickerFails = fails;
        // Negative entries become an empty answer, which is how the scripted host is told to
        // cancel.
        for (qint64 a : answers)
            modal.pickerAnswers.push_back(a < 0 ? std::nullopt
                                                : std::optional<tk::Colour>(tk::Colour(a)));
        Form2& f = *d.openForm2();
        for (const QString& step : steps) {
            if (step == "Color")
                userClick(f.Command1);
            else if (step == "Text1")
                userClick(f.Text1);
            else
                userClick(f.PictureColor(22));
        }
        QCOMPARE(f.Picture1.backColor(), tk::Colour(preview));
        QCOMPARE(f.Text1.backColor(), tk::Colour(sample));
        // No answer is left over, so the picker was asked as often as the row foresees.
        QCOMPARE(modal.pickerAnswers.size(), std::size_t(0));
        // The sizes are compared first; a mismatch leaves the test before the loop below could
        // read past the end of pickerStarts.
        QCOMPARE(modal.pickerStarts.size(), std::size_t(starts.size()));
        for (qsizetype i = 0; i < starts.size(); ++i)
            QCOMPARE(modal.pickerStarts[std::size_t(i)], tk::Colour(starts[i]));
        for (const std::string& title : modal.titles)
            QCOMPARE(title, std::string("Select Color"));
        QVERIFY(f.window.isOpen());
    }

    void form2NarrowingStaysUntilClosed() {
        Dialogs d;
        Form2& f = *d.openForm2();
        // The outer width is the frame's width in twips: pixels times 15, borders included.
        QCOMPARE(f.window.outerWidth(),
                 float(tk::widgetOf(f.window)->frameGeometry().width() * 15));
        const QPoint at = tk::widgetOf(f.window)->pos();
        userClick(f.Label1);
        // The second click finds the window already narrow. It must neither widen it again nor
        // take off more.
        userClick(f.Label1);
        QCOMPARE(f.window.outerWidth(), 2270.0f);
        // Narrowing takes the width from the right; the window's position stays.
        QCOMPARE(tk::widgetOf(f.window)->pos(), at);
        userClick(f.PictureColor(17)); // the palette still works narrowed
        QCOMPARE(f.Picture1.backColor(), Red);
    }
};

TESSAVINE_TEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
