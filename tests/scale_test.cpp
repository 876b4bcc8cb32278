// SPDX-License-Identifier: MIT
// The strip and the bottom toolbar at a scale factor other than 1, against the same program at
// scale 1. ctest runs this once per factor, set in QT_SCALE_FACTOR; since the factor is fixed when
// the application starts, the scale-1 pictures come from this same executable run again at scale 1
// in a child process, which writes them and exits.
//
// At an integer factor N the strip is the exact N-fold enlargement of the scale-1 strip; at a
// fractional factor its pictures stay crisp and every pixel keeps its place in proportion. The
// hint label is left out of the comparison: text is drawn at the screen's own resolution, sharper
// than an enlargement.

#include "picture_match.h"
#include "strip_fixture.h"
#include "toolkit/platform/qt_bridge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

struct Scene {
    const char* name;
    void (*apply)(MDIForm1&);
};

// Every kind of element, with a frame showing in each group, pressed and hover pictures, and a
// frame that starts left of the strip's edge.
const Scene Scenes[] = {
    {"design", [](MDIForm1&) {}},
    {"cut's frame", [](MDIForm1& f) { f.Shape5(0).setVisible(true); }},
    {"copy's frame", [](MDIForm1& f) { f.Shape5(3).setVisible(true); }},
    {"print's frame, pressed",
     [](MDIForm1& f) {
         f.Shape5(4).setVisible(true);
         f.Image5.setPicture(f.ImageList1.item(10));
     }},
    {"find's frame, black",
     [](MDIForm1& f) {
         f.Shape5(7).setVisible(true);
         f.Image3.setPicture(f.ImageList1.item(14));
     }},
    // After a restart in the removed layout the cut icon is visible again at -210.
    {"removed layout, cut's frame left of the edge",
     [](MDIForm1& f) {
         f.ApplyIconRemovedLayout();
         f.Image4.setVisible(true);
         f.Shape5(0).setVisible(true);
     }},
    {"removed layout, paste's frame",
     [](MDIForm1& f) {
         f.ApplyIconRemovedLayout();
         f.Shape5(5).setVisible(true);
     }},
};
constexpr int SceneCount = int(std::size(Scenes));

// Rows of the strip swept by the pointer: above the icons, through them, and along their frames.
constexpr int SweepRows[] = {4, 7, 16, 23, 26};

const char* const ReferenceVariable = "TESSAVINE_SCALE_REFERENCE";

QRect labelRect(const MDIForm1& f) {
    const tk::Label& l = f.Label1;
    return QRect(tk::toPixels(l.left()), tk::toPixels(l.top()), tk::toPixels(l.width()),
                 tk::toPixels(l.height()));
}

QList<QToolButton*> toolbarButtons(MDIForm1& f) {
    auto* toolbar = static_cast<QToolBar*>(tk::bottomToolbarOf(f.window));
    QList<QToolButton*> buttons;
    for (QAction* a : toolbar->actions())
        if (!a->isSeparator())
            buttons << qobject_cast<QToolButton*>(toolbar->widgetForAction(a));
    return buttons;
}

// Which frame each move shows, one character per pixel of the swept rows, as the pointer moves
// along them in whole logical pixels: the X server reports device pixels, which Qt hands to the
// program rounded to whole logical pixels.
QByteArray sweep(ShownForm& s) {
    QByteArray map;
    for (int y : SweepRows) {
        for (int x = 0; x < s.pane()->width(); ++x) {
            moveTo(s.pane(), QPoint(x, y));
            const int frame = s.visibleFrame();
            map += frame >= 0 ? char('0' + frame) : frame == -1 ? '.' : '*';
        }
        map += '\n';
    }
    return map;
}

QString scenePath(const QString& dir, int scene, const char* what) {
    return QString("%1/scene%2.%3").arg(dir).arg(scene).arg(what);
}

// The child's whole job: the scale-1 grabs and sweeps, written where the parent said.
int writeReference(const QString& dir) {
    for (int i = 0; i < SceneCount; ++i) {
        ShownForm s;
        Scenes[i].apply(*s.form);
        settle();
        if (!s.pane()->grab().save(scenePath(dir, i, "png")))
            return 1;
        QFile hits(scenePath(dir, i, "hits"));
        if (!hits.open(QIODevice::WriteOnly) || hits.write(sweep(s)) < 0)
            return 1;
        if (i == 0) {
            const QList<QToolButton*> buttons = toolbarButtons(*s.form);
            for (int b = 0; b < buttons.size(); ++b)
                if (!buttons[b]->grab().save(QString("%1/button%2.png").arg(dir).arg(b)))
                    return 1;
        }
    }
    return 0;
}

QSet<QRgb> coloursIn(const QImage& image, const QRect& rect) {
    QSet<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// Device pixels wholly inside a logical rectangle at this scale.
QRect deviceInside(const QRect& logical, qreal scale) {
    const int x0 = int(std::ceil(logical.left() * scale));
    const int y0 = int(std::ceil(logical.top() * scale));
    const int x1 = int(std::floor((logical.right() + 1) * scale));
    const int y1 = int(std::floor((logical.bottom() + 1) * scale));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT
    QTemporaryDir reference;
    qreal scale = 1;
    int whole = 0; // the factor when it is an integer, else 0

  private slots:
    void initTestCase() {
        scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
        QVERIFY2(scale > 1, "run with QT_SCALE_FACTOR above 1");
        whole = std::round(scale) == scale ? int(scale) : 0;
        QVERIFY(reference.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", "1");
        env.insert(ReferenceVariable, reference.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(60000), "the scale-1 run did not finish");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void strip_data() {
        QTest::addColumn<int>("scene");
        for (int i = 0; i < SceneCount; ++i)
            QTest::newRow(Scenes[i].name) << i;
    }
    void strip() {
        QFETCH(int, scene);
        ShownForm s;
        Scenes[scene].apply(*s.form);
        settle();
        const QImage one = QImage(scenePath(reference.path(), scene, "png"))
                               .convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!one.isNull());
        const QImage shot = s.pane()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shot.size(), (QSizeF(one.size()) * scale).toSize());
        const QRect label = labelRect(*s.form);

        int wrong = 0;
        QString examples;
        const auto differs = [&](QPoint device, QPoint logical) {
            if (shot.pixel(device) == one.pixel(logical))
                return;
            if (wrong++ < 4)
                examples += QString(" device (%1,%2) is %3, scale-1 (%4,%5) is %6;")
                                .arg(device.x())
                                .arg(device.y())
                                .arg(QColor(shot.pixel(device)).name())
                                .arg(logical.x())
                                .arg(logical.y())
                                .arg(QColor(one.pixel(logical)).name());
        };
        if (whole) {
            // Every device pixel is its logical pixel's colour.
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (!label.contains(x / whole, y / whole))
                        differs({x, y}, {x / whole, y / whole});
        } else {
            // The device pixel under the centre of each logical pixel is that pixel's colour, so
            // nothing has moved out of proportion or been blended with its neighbour.
            for (int y = 0; y < one.height(); ++y)
                for (int x = 0; x < one.width(); ++x)
                    if (!label.contains(x, y))
                        differs({int((x + 0.5) * scale), int((y + 0.5) * scale)}, {x, y});
        }
        QVERIFY2(wrong == 0, qPrintable(QString("%1 pixels differ:%2").arg(wrong).arg(examples)));

        // No picture is smoothed: each shows only colours its scale-1 self shows.
        for (tk::Image* icon :
             {&s.form->Image1, &s.form->Image2, &s.form->Image3, &s.form->Image4, &s.form->Image5,
              &s.form->Image6, &s.form->Image7, &s.form->Image8}) {
            const QRect at =
                QRect(tk::toPixels(icon->left()), tk::toPixels(icon->top()), 16, 16) & one.rect();
            if (at.isEmpty())
                continue;
            const QSet<QRgb> allowed = coloursIn(one, at);
            const QSet<QRgb> seen = coloursIn(shot, deviceInside(at, scale) & shot.rect());
            QVERIFY2(allowed.contains(seen),
                     qPrintable(QString("%1 shows %2 colours its scale-1 picture has not")
                                    .arg(QString::fromStdString(icon->name()))
                                    .arg((seen - allowed).size())));
        }
    }

    // The same moves reach the same elements at every scale: the hit areas grow with the drawing.
    void hitAreas_data() { strip_data(); }
    void hitAreas() {
        QFETCH(int, scene);
        ShownForm s;
        Scenes[scene].apply(*s.form);
        QFile file(scenePath(reference.path(), scene, "hits"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected = file.readAll();
        QVERIFY(expected.contains('7') && expected.contains('.'));
        QCOMPARE(sweep(s), expected);
    }

    // The bottom toolbar's pictures: enlarged pixel by pixel at an integer scale, never blended.
    void toolbarPictures() {
        ShownForm s;
        const QList<QToolButton*> buttons = toolbarButtons(*s.form);
        const int pictures[] = {1, 2, 3, 4};
        QCOMPARE(buttons.size(), 4);
        for (int b = 0; b < 4; ++b) {
            const QImage shot = buttons[b]->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage picture(QStringLiteral(":/pictures/%1.xpm").arg(pictures[b]));
            if (whole) {
                QVERIFY2(findPicture(shot, picture, whole),
                         qPrintable(QString("picture %1 not found enlarged %2 times")
                                        .arg(pictures[b])
                                        .arg(whole)));
                continue;
            }
            const QImage one(QString("%1/button%2.png").arg(reference.path()).arg(b));
            QVERIFY(!one.isNull());
            const QSet<QRgb> allowed =
                coloursIn(one.convertToFormat(QImage::Format_ARGB32), one.rect());
            const QSet<QRgb> seen = coloursIn(shot, shot.rect());
            QVERIFY2(allowed.contains(seen),
                     qPrintable(QString("button %1 shows %2 colours it has not at scale 1")
                                    .arg(b)
                                    .arg((seen - allowed).size())));
        }
    }
};

int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    const QString dir = qEnvironmentVariable(ReferenceVariable);
    if (!dir.isEmpty())
        return writeReference(dir);
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
