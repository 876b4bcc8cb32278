// SPDX-License-Identifier: MIT
// Taking the first icon off the strip and putting it back.

#include "strip_coordinates.h"
#include "strip_fixture.h"

namespace {

// One row of the table: an element's coordinate and the value it must have in each layout.
// Image4's Left, for instance, is 130 with the icon present and -210 with it removed. A line needs
// two rows, one for X1 and one for X2.
struct Expected {
    const char* element;
    Property which;
    float present;
    float removed;
};

// The two columns as the user should find them, written out independently of the program's table.
const Expected Columns[] = {
    {"Image4", Property::Left, 130, -210},     {"Image8", Property::Left, 420, 130},
    {"Image7", Property::Left, 710, 420},      {"Image6", Property::Left, 1000, 710},
    {"Line3", Property::X1, 1300, 1010},       {"Line3", Property::X2, 1300, 1010},
    {"Shape1", Property::Left, 1290, 990},     {"Line8", Property::X1, 2840, 2550},
    {"Line8", Property::X2, 2840, 2550},       {"Shape2", Property::Left, 2820, 2530},
    {"Image5", Property::Left, 1420, 1100},    {"Image1", Property::Left, 1780, 1460},
    {"Image2", Property::Left, 2140, 1820},    {"Image3", Property::Left, 2500, 2180},
    {"Shape5(0)", Property::Left, 110, -190},  {"Shape5(1)", Property::Left, 390, 110},
    {"Shape5(2)", Property::Left, 670, 390},   {"Shape5(3)", Property::Left, 960, 680},
    {"Shape5(4)", Property::Left, 1390, 1070}, {"Shape5(5)", Property::Left, 1760, 1430},
    {"Shape5(6)", Property::Left, 2130, 1800}, {"Shape5(7)", Property::Left, 2480, 2150},
};

// Compares every position and the first icon's visibility with one column; lists the mismatches.
QStringList mismatches(const MDIForm1& f, bool removed) {
    QStringList wrong;
    for (const Expected& e : Columns) {
        const float seen = coordinateOf(*findElement(f.Picture1, e.element), e.which);
        const float want = removed ? e.removed : e.present;
        if (seen != want)
            wrong << QString("%1 %2 (want %3)").arg(e.element).arg(seen).arg(want);
    }
    if (f.Image4.visible() == removed)
        wrong << QString("Image4 visible %1").arg(f.Image4.visible());
    return wrong;
}

// Moves everything somewhere neither layout puts it.
void scramble(MDIForm1& f) {
    float x = 7;
    for (const Expected& e : Columns)
        setCoordinate(*findElement(f.Picture1, e.element), e.which, x += 33.5f);
}

} // namespace

class LayoutsTest : public QObject {
    Q_OBJECT
  private slots:
    void layoutsFromAnyArrangement_data() {
        QTest::addColumn<QString>("before"); // design, present, removed, scrambled
        QTest::addColumn<bool>("removed");
        // Four starting arrangements times two targets give eight rows, including those that apply
        // a layout already in place.
        for (const char* before : {"design", "present", "removed", "scrambled"})
            for (bool removed : {false, true})
                QTest::addRow("%s to %s", before, removed ? "removed" : "present")
                    << QString(before) << removed;
    }
    void layoutsFromAnyArrangement() {
        QFETCH(QString, before);
        QFETCH(bool, removed);
        ShownForm s;
        MDIForm1& f = *s.form;
        // "design" matches no branch and leaves the form as it was built.
        if (before == "present")
            f.ApplyIconPresentLayout();
        else if (before == "removed")
            f.ApplyIconRemovedLayout();
        else if (before == "scrambled")
            scramble(f);
        const auto apply = [&] {
            removed ? f.ApplyIconRemovedLayout() : f.ApplyIconPresentLayout();
        };
        apply();
        QCOMPARE(mismatches(f, removed), QStringList());
        QCOMPARE(f.IsFirstIconRemoved(), removed);
        apply(); // a second run changes nothing
        QCOMPARE(mismatches(f, removed), QStringList());
        QVERIFY(f.mnuOpenIcon.checked()); // layouts alone never touch the check mark
    }

    void onlyMinus210CountsAsRemoved_data() {
        QTest::addColumn<float>("left");
        QTest::addColumn<bool>("removed");
        QTest::newRow("-210") << -210.0f << true;
        QTest::newRow("-209.5") << -209.5f << false;
        QTest::newRow("-211") << -211.0f << false;
        // The nearest float beyond -210 must already count as present, which rules out a
        // comparison by rounding or tolerance.
        QTest::newRow("-210.00002") << std::nextafter(-210.0f, -211.0f) << false;
        QTest::newRow("130") << 130.0f << false;
        QTest::newRow("0") << 0.0f << false;
    }
    void onlyMinus210CountsAsRemoved() {
        QFETCH(float, left);
        QFETCH(bool, removed);
        ShownForm s;
        MDIForm1& f = *s.form;
        // Only Left changes between the rows, so the answer has to follow from this one
        // coordinate.
        f.Image4.setLeft(left);
        QCOMPARE(f.IsFirstIconRemoved(), removed);
        f.ToggleFirstIcon();
        // The toggle goes to the opposite state, so the mark ends up equal to the old removed
        // state: from -210 the icon returns and the mark is set, from -211 the icon goes and the
        // mark is cleared.
        QCOMPARE(f.mnuOpenIcon.checked(), removed);
        QCOMPARE(mismatches(f, !removed), QStringList());
    }

    void toggleThroughThePopup_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Open Icon") << "mnuOpenIcon";
        QTest::newRow("Restore Toolbar") << "mnuRestoreToolbar";
    }
    void toggleThroughThePopup() {
        QFETCH(QString, item);
        ShownForm s;
        MDIForm1& f = *s.form;
        s.modal.choose = [&](tk::Menu& menu) { findItem(menu, item.toStdString())->trigger(); };
        const auto rightClickStrip = [&] {
            click(s.pane(), ShownForm::spot("bare"), Qt::RightButton);
        };
        QVERIFY(f.mnuOpenIcon.checked());
        rightClickStrip();
        QCOMPARE(mismatches(f, true), QStringList());
        QVERIFY(!f.mnuOpenIcon.checked());
        rightClickStrip();
        QCOMPARE(mismatches(f, false), QStringList()); // the present column, not the design
        QVERIFY(f.mnuOpenIcon.checked());
        QCOMPARE(s.modal.popups.size(), std::size_t(2));
    }

    // A check mark that disagrees with the strip is corrected by the next toggle.
    void restartInRemovedState() {
        ShownForm s;
        MDIForm1& f = *s.form;
        f.ApplyIconRemovedLayout();
        f.Image4.setVisible(true); // visibility is not kept between runs
        QVERIFY(f.mnuOpenIcon.checked());
        // The mark was already set while the icon was off. The toggle must set it from the new
        // layout; merely inverting it would leave it cleared here.
        f.ToggleFirstIcon();
        QVERIFY(f.mnuOpenIcon.checked());
        QCOMPARE(mismatches(f, false), QStringList());
    }

    // Each separator is a grey column with a white one right of it.
    void separatorPixels_data() {
        // The columns agree with the table divided by 15 and rounded: Shape1 at 990 gives 66 and
        // Shape2 at 2530 gives 168.67, so 169. Line3 at 1010 and Line8 at 2550 give the columns
        // right of those, 67 and 170.
        QTest::addColumn<bool>("removed");
        QTest::addColumn<int>("separator1");
        QTest::addColumn<int>("separator2");
        QTest::newRow("removed") << true << 66 << 169;
        QTest::newRow("present") << false << 86 << 188;
    }
    void separatorPixels() {
        QFETCH(bool, removed);
        QFETCH(int, separator1);
        QFETCH(int, separator2);
        ShownForm s;
        removed ? s.form->ApplyIconRemovedLayout() : s.form->ApplyIconPresentLayout();
        settle();
        // The x values index image pixels, so this relies on a grab with one image pixel per
        // widget pixel; a scaled display would shift the columns.
        const QImage shot = s.pane()->grab().toImage();
        for (int x : {separator1, separator2}) {
            QCOMPARE(shot.pixelColor(x, 15), QColor(128, 128, 128));
            QCOMPARE(shot.pixelColor(x + 1, 15), QColor(255, 255, 255));
        }
    }
};

TESSAVINE_TEST_MAIN(LayoutsTest)
#include "layouts_test.moc"
