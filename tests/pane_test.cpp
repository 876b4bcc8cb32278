// SPDX-License-Identifier: MIT
// The pane's own pointer routing and painting, on a small fixture strip.

#include "test_support.h"
#include "toolkit/pane/frame_tiles.h"
#include "toolkit/pane/pane.h"
#include "toolkit/platform/fitted_caption.h"
#include "toolkit/platform/picture_list.h"
#include "toolkit/platform/qt_bridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// 15 twips to a pixel: A at pixel 10, B at 40 (hidden when asked), the label at 80..119.
struct Fixture {
    tk::PicturePane pane{440};
    tk::Image& a = pane.addImage("A", 150, 120, tk::Picture{5});
    tk::Line& line = pane.addLine("Line", 450, 0, 450, 440, 0x00FFFFFF, 1);
    tk::Label& label = pane.addLabel("L", 1200, 120, 600, 240, "hint");
    tk::Image& b = pane.addImage("B", 600, 120, tk::Picture{2});
    tk::Shape& frame = pane.addFrame("Frame", 105, 90, 300, 300, 0x00FFC0C0);
    tk::Shape& outline = pane.addOutline("Outline", 900, 120, 30, 220, 0x00808080);
    QStringList log;
    std::unique_ptr<QWidget> host;

    Fixture() {
        hook(pane.events, "pane");
        hook(a.events, "A");
        hook(b.events, "B");
        hook(label.events, "L");
        QWidget* w = tk::widgetOf(pane);
        w->resize(300, 29);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        settle();
        // The pane appeared under the resting pointer, which counts as a move there.
        log.clear();
        pane.recordPaints();
    }
    ~Fixture() { tk::widgetOf(pane)->hide(); }

    void hook(tk::PointerHandlers& h, const QString& who) {
        h.mouseMove = [this, who](const tk::MouseEvent&) { log << who + ".move"; };
        h.mouseDown = [this, who](const tk::MouseEvent& e) {
            log << who + ".down" + QString::number(e.button);
        };
        h.mouseUp = [this, who](const tk::MouseEvent& e) {
            log << who + ".up" + QString::number(e.button);
        };
        h.click = [this, who] { log << who + ".click"; };
        h.dblClick = [this, who] { log << who + ".dbl"; };
    }

    // Runs "press L 15,15; move 300,15; release L 300,15" with real mouse events on the pane;
    // "dclick" is a whole double-click, "dpress" one whose second press is still held.
    void play(const QString& script) {
        QWidget* w = tk::widgetOf(pane);
        Qt::MouseButtons held;
        for (const QString& raw : script.split(';', Qt::SkipEmptyParts)) {
            const QStringList parts = raw.trimmed().split(' ');
            const QStringList xy = parts.last().split(',');
            const QPoint at(xy[0].toInt(), xy[1].toInt());
            const QString verb = parts[0];
            const Qt::MouseButton button = parts.size() < 3  ? Qt::NoButton
                                           : parts[1] == "L" ? Qt::LeftButton
                                           : parts[1] == "R" ? Qt::RightButton
                                                             : Qt::MiddleButton;
            if (verb == "move") {
                moveTo(w, at, held);
            } else if (verb == "press") {
                held |= button;
                sendMouse(w, QEvent::MouseButtonPress, at, button, held);
            } else if (verb == "release") {
                held &= ~button;
                sendMouse(w, QEvent::MouseButtonRelease, at, button, held);
            } else if (verb == "lose") {
                held &= ~button; // the button goes up where the pane does not see it
            } else if (verb == "dclick") {
                doubleClick(w, at, button);
            } else if (verb == "dpress") {
                held |= button;
                doublePress(w, at, button);
            } else {
                QFAIL(qPrintable("unknown step " + raw));
            }
        }
    }
};

} // namespace

class PaneTest : public QObject {
    Q_OBJECT
  private slots:
    void routing_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("bHidden");
        QTest::addColumn<QStringList>("expected");
        const auto list = [](std::initializer_list<const char*> items) {
            QStringList out;
            for (const char* i : items)
                out << i;
            return out;
        };
        QTest::newRow("move over an icon") << "move 15,15" << false << list({"A.move"});
        QTest::newRow("move over bare strip") << "move 150,5" << false << list({"pane.move"});
        QTest::newRow("move over a line goes to the pane")
            << "move 30,15" << false << list({"pane.move"});
        QTest::newRow("move over a frame margin goes to the pane")
            << "move 8,7" << false << list({"pane.move"});
        QTest::newRow("move over an outline goes to the pane")
            << "move 60,12" << false << list({"pane.move"});
        QTest::newRow("move over the label") << "move 90,12" << false << list({"L.move"});
        QTest::newRow("visible icon takes events") << "move 45,15" << false << list({"B.move"});
        QTest::newRow("hidden icon takes nothing") << "move 45,15" << true << list({"pane.move"});
        QTest::newRow("click on an icon")
            << "press L 15,15; release L 16,16" << false << list({"A.down1", "A.up1", "A.click"});
        QTest::newRow("drag off an icon: moves and release stay with it, no click")
            << "press L 15,15; move 150,5; move 90,12; release L 150,5" << false
            << list({"A.down1", "A.move", "A.move", "A.up1"});
        QTest::newRow("drag back onto the icon still clicks")
            << "press L 15,15; move 150,5; move 15,15; release L 15,15" << false
            << list({"A.down1", "A.move", "A.move", "A.up1", "A.click"});
        QTest::newRow("right button: no click")
            << "press R 15,15; release R 15,15" << false << list({"A.down2", "A.up2"});
        QTest::newRow("two buttons: capture lasts until both are up")
            << "press L 15,15; press R 15,15; release L 150,5; move 150,5; release R 150,5" << false
            << list({"A.down1", "A.down2", "A.up1", "A.move", "A.up2"});
        QTest::newRow("press on the pane keeps the pointer over an icon")
            << "press L 150,5; move 15,15; release L 15,15" << false
            << list({"pane.down1", "pane.move", "pane.up1"});
        QTest::newRow("label press")
            << "press M 90,12; release M 90,12" << false << list({"L.down4", "L.up4"});
        // The second press of a double-click is no MouseDown, whichever the button.
        QTest::newRow("double-click: the second press is no MouseDown, its release no click")
            << "dclick L 15,15" << false << list({"A.down1", "A.up1", "A.click", "A.dbl", "A.up1"});
        QTest::newRow("right double-click: one right press, no double-click, two releases")
            << "dclick R 15,15" << false << list({"A.down2", "A.up2", "A.up2"});
        QTest::newRow("double-click on the bare strip")
            << "dclick L 150,5" << false
            << list({"pane.down1", "pane.up1", "pane.click", "pane.dbl", "pane.up1"});
        QTest::newRow("double-click on the label")
            << "dclick L 90,12" << false << list({"L.down1", "L.up1", "L.click", "L.dbl", "L.up1"});
        QTest::newRow("second press held and dragged off: the icon keeps the pointer")
            << "dpress L 15,15; move 150,5; release L 15,15; move 150,5" << false
            << list({"A.down1", "A.up1", "A.click", "A.dbl", "A.move", "A.up1", "pane.move"});
    }
    void routing() {
        QFETCH(QString, script);
        QFETCH(bool, bHidden);
        QFETCH(QStringList, expected);
        Fixture f;
        f.frame.setVisible(true);
        f.b.setVisible(!bHidden);
        f.play(script);
        QCOMPARE(f.log, expected);
    }

    // A press whose release the pane never sees (a popup took it, the pane was hidden, Qt gave
    // it to no widget) still ends with the MouseUp of the element that took it, and no Click, so
    // that no icon is left in its pressed picture.
    void pressWithoutItsRelease_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the next plain move")
            << "lose L 15,15; move 150,5" << QStringList{"A.down1", "A.up1", "pane.move"};
        QTest::newRow("the next press elsewhere")
            << "lose L 15,15; press L 150,5" << QStringList{"A.down1", "A.up1", "pane.down1"};
        QTest::newRow("the pane hidden") << "hide" << QStringList{"A.down1", "A.up1"};
        QTest::newRow("the release handled by another widget")
            << "elsewhere" << QStringList{"A.down1", "A.up1"};
    }
    void pressWithoutItsRelease() {
        QFETCH(QString, ending);
        QFETCH(QStringList, expected);
        Fixture f;
        f.play("press L 15,15");
        if (ending == "hide") {
            tk::widgetOf(f.pane)->hide();
        } else if (ending == "elsewhere") {
            QWidget other;
            sendMouse(&other, QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
        } else {
            f.play(ending);
        }
        QCoreApplication::processEvents();
        QCOMPARE(f.log, expected);
    }

    void noOpChangesRepaintNothing() {
        Fixture f;
        QVERIFY(f.frame.visible());
        f.frame.setVisible(false);
        f.frame.setVisible(true);
        f.a.setLeft(300);
        f.a.setLeft(150);
        f.a.setPicture(tk::Picture{5});
        f.frame.setBackColor(0x00FFC0C0);
        settle();
        QVERIFY2(f.pane.paintLog().empty(), "a change back to the painted state repainted");
    }

    void changeRepaintsOnlyItsRectangles() {
        Fixture f;
        f.a.setPicture(tk::Picture{1});
        QCOMPARE(paintedAfterChange(f.pane), QRegion(QRect(10, 8, 16, 16)));

        f.pane.recordPaints();
        f.a.setLeft(600 + 450); // from pixel 10 to 70: both places, nothing between
        QCOMPARE(paintedAfterChange(f.pane),
                 QRegion(QRect(10, 8, 16, 16)) + QRegion(QRect(70, 8, 16, 16)));
    }

    // A rectangle that starts left of the pane is drawn whole and clipped at x = 0: every pixel of
    // its outline that lies on the pane shows, corners included.
    void shapeLeftOfThePaneKeepsItsOutline_data() {
        QTest::addColumn<bool>("frame"); // false: the outline-only rectangle
        QTest::addColumn<float>("left");
        QTest::newRow("frame at -190: the right 7 columns") << true << -190.0f;
        QTest::newRow("frame at -285: only its right edge") << true << -285.0f;
        QTest::newRow("frame at -105") << true << -105.0f;
        QTest::newRow("frame one pixel left of the edge") << true << -15.0f;
        QTest::newRow("frame at the edge") << true << 0.0f;
        QTest::newRow("frame at its design place") << true << 105.0f;
        QTest::newRow("outline with only its right edge on the pane") << false << -15.0f;
        QTest::newRow("outline cut through the middle") << false << -10.0f;
    }
    void shapeLeftOfThePaneKeepsItsOutline() {
        QFETCH(bool, frame);
        QFETCH(float, left);
        Fixture f;
        f.a.setVisible(false);
        tk::Shape& shape = frame ? f.frame : f.outline;
        shape.setLeft(left);
        shape.setVisible(true);
        settle();
        const QImage shot = tk::widgetOf(f.pane)->grab().toImage();
        const QPalette pal = tk::widgetOf(f.pane)->palette();
        const QColor edge = frame ? pal.color(QPalette::WindowText) : QColor(128, 128, 128);
        const QColor inside = frame ? QColor(192, 192, 255) : pal.color(QPalette::Button);
        const int x0 = tk::toPixels(left), x1 = tk::toPixels(left + shape.width());
        const int y0 = tk::toPixels(shape.top()), y1 = tk::toPixels(shape.top() + shape.height());
        QVERIFY(x1 > 0);
        int wrong = 0;
        QString first;
        for (int y = y0; y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) {
                const bool onEdge = x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1;
                if (shot.pixelColor(x, y) != (onEdge ? edge : inside) && wrong++ == 0)
                    first =
                        QString("(%1,%2) is %3").arg(x).arg(y).arg(shot.pixelColor(x, y).name());
            }
        QVERIFY2(wrong == 0,
                 qPrintable(QString("%1 pixels wrong, first %2").arg(wrong).arg(first)));
        // Nothing of it spills past its right edge.
        QCOMPARE(shot.pixelColor(x1, (y0 + y1) / 2), pal.color(QPalette::Button));
    }

    void paintsBackToFrontWithSystemColours() {
        Fixture f;
        f.frame.setVisible(true);
        QCoreApplication::processEvents();
        const QImage shot = tk::widgetOf(f.pane)->grab().toImage();
        const QPalette pal = tk::widgetOf(f.pane)->palette();
        QCOMPARE(shot.pixelColor(150, 5), pal.color(QPalette::Button));   // background
        QCOMPARE(shot.pixelColor(7, 6), pal.color(QPalette::WindowText)); // frame edge
        QCOMPARE(shot.pixelColor(8, 7), QColor(192, 192, 255));           // frame fill
        QCOMPARE(shot.pixelColor(30, 15), QColor(255, 255, 255));         // line
        QCOMPARE(shot.pixelColor(60, 12), QColor(128, 128, 128));         // outline
        QCOMPARE(shot.pixelColor(61, 12), QColor(128, 128, 128));         // two pixels wide
        // The icon is drawn over its frame, and the frame shows through its transparent pixels.
        const QImage icon(QStringLiteral(":/pictures/5.xpm"));
        int shown = 0, through = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor seen = shot.pixelColor(10 + x, 8 + y);
                if (icon.pixelColor(x, y).alpha() == 0)
                    through += seen == QColor(192, 192, 255);
                else
                    shown += seen == icon.pixelColor(x, y);
            }
        QVERIFY(shown > 20);
        QVERIFY(through > 100);
    }

    // Pictures are decoded as they are first needed: each one set after the first paint, whether
    // decoded by then or not, shows its own pixels over the strip's face.
    void everyPictureShownLaterDrawsItsPixels() {
        Fixture f;
        f.frame.setVisible(false);
        const QColor face = tk::widgetOf(f.pane)->palette().color(QPalette::Button);
        for (int index = tk::PictureList::Count; index >= 1; --index) {
            f.a.setPicture(tk::Picture{index});
            QCoreApplication::processEvents();
            const QImage shot = tk::widgetOf(f.pane)
                                    ->grab(QRect(10, 8, 16, 16))
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
            QImage expected(16, 16, QImage::Format_RGB32);
            expected.fill(face);
            {
                QPainter painter(&expected);
                painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":/pictures/%1.xpm").arg(index)));
            }
            QCOMPARE(shot, expected);
        }
    }

    // An icon shows its pressed picture from a press it takes until a release reaches it, however
    // the press ends, and the pixels drawn are the picture it reports.
    void pressedPictureWhileHeld_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("shown");
        QTest::newRow("held") << "press L 15,15" << 1;
        QTest::newRow("released over it") << "press L 15,15; release L 15,15" << 5;
        QTest::newRow("released away") << "press L 15,15; move 150,5; release L 150,5" << 5;
        QTest::newRow("release lost") << "press L 15,15; lose L 15,15; move 150,5" << 5;
        QTest::newRow("right press elsewhere") << "press R 150,5; release R 150,5" << 5;
        QTest::newRow("second button up") << "press L 15,15; press R 15,15; release R 15,15" << 5;
    }
    void pressedPictureWhileHeld() {
        QFETCH(QString, script);
        QFETCH(int, shown);
        Fixture f;
        f.frame.setVisible(false);
        f.a.setPressedPicture(tk::Picture{1});
        f.play(script);
        QCoreApplication::processEvents();
        QCOMPARE(f.a.picture().index, shown);
        const QColor face = tk::widgetOf(f.pane)->palette().color(QPalette::Button);
        QImage expected(16, 16, QImage::Format_RGB32);
        expected.fill(face);
        {
            QPainter painter(&expected);
            painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":/pictures/%1.xpm").arg(shown)));
        }
        const QImage shot = tk::widgetOf(f.pane)
                                ->grab(QRect(10, 8, 16, 16))
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot, expected);
    }

    // A frame copied from its tile has the pixels of the two fills it stands for, in either
    // format it copies into and whichever frames the few kept tiles were last made for; where it
    // cannot stand for them there is no tile.
    void frameTileIsItsTwoFills() {
        tk::FrameTiles tiles;
        const QSize sizes[] = {{20, 20}, {3, 3}, {31, 4}};
        // Each pair shares one colour with another.
        const std::pair<QRgb, QRgb> colours[] = {{qRgb(0, 0, 0), qRgb(192, 192, 255)},
                                                 {qRgb(0, 0, 0), qRgb(255, 200, 150)},
                                                 {qRgb(90, 90, 90), qRgb(255, 200, 150)}};
        for (int round = 0; round < 2; ++round) // the second finds the tiles the first made gone
            for (QImage::Format format :
                 {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                for (const QSize& size : sizes)
                    for (const auto& [edge, fill] : colours) {
                        const auto canvas = [format] {
                            QImage image(40, 30, format);
                            image.fill(QColor(10, 120, 30));
                            return image;
                        };
                        QImage expected = canvas(), drawn = canvas();
                        const QRect rect(QPoint(5, 3), size);
                        {
                            QPainter painter(&expected);
                            painter.fillRect(rect, QColor::fromRgb(edge));
                            painter.fillRect(rect.adjusted(1, 1, -1, -1), QColor::fromRgb(fill));
                        }
                        const QImage* tile = tiles.frame(size, edge, fill, format);
                        QVERIFY(tile);
                        {
                            QPainter painter(&drawn);
                            painter.drawImage(rect.topLeft(), *tile);
                        }
                        QVERIFY2(drawn == expected, qPrintable(QString("%1 x %2 in format %3")
                                                                   .arg(size.width())
                                                                   .arg(size.height())
                                                                   .arg(int(format))));
                    }
        const QRgb black = qRgb(0, 0, 0), blue = qRgb(192, 192, 255);
        QVERIFY(!tiles.frame({20, 20}, qRgba(0, 0, 0, 128), blue, QImage::Format_RGB32));
        QVERIFY(!tiles.frame({20, 20}, black, qRgba(192, 192, 255, 0), QImage::Format_RGB32));
        QVERIFY(!tiles.frame({20, 20}, black, blue, QImage::Format_ARGB32));
        QVERIFY(!tiles.frame({20, 20}, black, blue, QImage::Format_RGB16));
        QVERIFY(!tiles.frame({2, 20}, black, blue, QImage::Format_RGB32));
        QVERIFY(!tiles.frame({20, 2}, black, blue, QImage::Format_RGB32));
    }

    // The pane painted into an image its frames are copied into shows what it shows painted into
    // one they are filled on.
    void framesCopiedOrFilledLookTheSame() {
        Fixture f;
        f.frame.setVisible(true);
        f.frame.setBackColor(0x00FFC0C0);
        settle();
        QWidget* w = tk::widgetOf(f.pane);
        const auto rendered = [w](QImage::Format format) {
            QImage image(w->size(), format);
            image.fill(Qt::red);
            w->render(&image);
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        const QImage copied = rendered(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(copied, rendered(QImage::Format_RGB32));
        QCOMPARE(copied, rendered(QImage::Format_ARGB32));
        QCOMPARE(copied.pixelColor(8, 7), QColor(192, 192, 255));
        QCOMPARE(copied.pixelColor(7, 6), w->palette().color(QPalette::WindowText));
    }

    // The size the caption's font is made is the one the plain loop finds, trying every half
    // point down from the font's own size, whatever guess the width at that size suggests.
    void fittingFontPicksWhatTheLoopPicks() {
        const auto byLoop = [](QFont font, const QString& text, int width) {
            while (font.pointSizeF() > 7 && QFontMetrics(font).horizontalAdvance(text) > width)
                font.setPointSizeF(std::max(7.0, font.pointSizeF() - 0.5));
            return font.pointSizeF();
        };
        const QString texts[] = {QStringLiteral("Click an icon to try it"), QStringLiteral("W"),
                                 QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii WWWWWWWWWW")};
        int shrunk = 0;
        for (const qreal size : {6.5, 7.0, 7.25, 9.0, 10.0, 11.5, 14.0})
            for (const QString& text : texts)
                for (const int width : {0, 5, 40, 90, 120, 150, 200, 260, 1000}) {
                    QFont font = QApplication::font();
                    font.setPointSizeF(size);
                    const qreal expected = byLoop(font, text, width);
                    shrunk += expected < size;
                    QCOMPARE(tk::fittingFont(font, text, width).pointSizeF(), expected);
                }
        QVERIFY(shrunk > 20); // the table reaches the sizes between the font's own and 7 points
    }

    // A caption drawn from its own glyphs has exactly the pixels drawText gives it in the font
    // fittingFont picks, in every face on this desktop, at sizes it keeps and sizes it shrinks,
    // where the line's box fits its room and where it is clipped, at one and two device pixels to
    // a pixel; and captions that shaping changes (ligatures, kerning, tabs) go to drawText.
    void fittedCaptionDrawsWhatDrawTextDraws() {
        const QString texts[] = {
            QString::fromUtf8("Кликните правой кнопкой мыши или дабл кликом (Right Click)"),
            QStringLiteral("Click an icon to try it"), QStringLiteral("AVATAR To Wa office"),
            QStringLiteral("iiii WWW "), QStringLiteral("tab\there")};
        const QSize rooms[] = {{4, 20}, {90, 17}, {150, 8}, {260, 17}, {321, 17}, {1000, 40}};
        const auto render = [](qreal ratio, const auto& drawCaption) {
            QImage image(QSize(1010, 44) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(QColor(20, 40, 60));
            drawCaption(painter);
            return image;
        };
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        int fromGlyphs = 0, byDrawText = 0, shrunk = 0;
        for (const QString& family : families)
            for (const qreal size : {6.5, 9.0, 11.5}) {
                QFont font(family);
                font.setPointSizeF(size);
                tk::FittedCaption caption; // one for all, so that each change lays it out anew
                for (const QString& text : texts)
                    for (const QSize& room : rooms)
                        for (const qreal ratio : {1.0, 2.0}) {
                            const QRect rect(QPoint(3, 2), room);
                            const QFont fitted = tk::fittingFont(font, text, room.width());
                            shrunk += fitted.pointSizeF() < size;
                            const QImage expected = render(ratio, [&](QPainter& painter) {
                                painter.setFont(fitted);
                                painter.drawText(
                                    rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
                            });
                            for (int again = 0; again < 2; ++again) {
                                const QImage drawn = render(ratio, [&](QPainter& painter) {
                                    caption.draw(painter, rect, font, text);
                                });
                                if (drawn != expected)
                                    QFAIL(qPrintable(QStringLiteral("%1 at %2 points, \"%3\" in "
                                                                    "%4 x %5, ratio %6")
                                                         .arg(family)
                                                         .arg(size)
                                                         .arg(text)
                                                         .arg(room.width())
                                                         .arg(room.height())
                                                         .arg(ratio)));
                            }
                            (caption.drawnFromGlyphs() ? fromGlyphs : byDrawText) += 1;
                        }
            }
        QVERIFY(fromGlyphs > 50);
        QVERIFY(byDrawText > 50);
        QVERIFY(shrunk > 50);
    }
};

TESSAVINE_TEST_MAIN(PaneTest)
#include "pane_test.moc"
