// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <array>

namespace {

// Checks the pictures embedded as :/pictures/1.xpm to :/pictures/14.xpm, first one by one and then
// in related pairs. The single check fixes size, transparency, palette and exact colour set. The
// pair checks then compare two pictures pixel by pixel: flat against shadowed, undo against redo,
// normal printer against pressed, normal against hover. They all load through picture(), so pixels
// are compared in one common format, and the tests share no state.
constexpr QRgb black = 0xff000000;
constexpr QRgb white = 0xffffffff;
constexpr QRgb grey = 0xff808080;
constexpr QRgb silver = 0xffc0c0c0;
constexpr QRgb maroon = 0xff800000;
constexpr QRgb red = 0xffff0000;
constexpr QRgb green = 0xff008000;
constexpr QRgb lime = 0xff00ff00;
constexpr QRgb olive = 0xff808000;
constexpr QRgb yellow = 0xffffff00;
constexpr QRgb navy = 0xff000080;
constexpr QRgb blue = 0xff0000ff;
constexpr QRgb purple = 0xff800080;
constexpr QRgb magenta = 0xffff00ff;
constexpr QRgb teal = 0xff008080;
constexpr QRgb cyan = 0xff00ffff;

// The entries carry alpha 0xff and are matched as whole 32-bit values, so a pixel has to be fully
// opaque as well as the right colour to be found here.
constexpr std::array<QRgb, 16> standardPalette = {black,  white,   grey,  silver, maroon, red,
                                                  green,  lime,    olive, yellow, navy,   blue,
                                                  purple, magenta, teal,  cyan};

constexpr int side = 16;

// Converting to ARGB32 lets pixel values and whole images be compared directly, whatever format
// the XPM reader chose. A picture that fails to load comes back as a null image, not as an error.
QImage picture(int index) {
    const QImage loaded(QStringLiteral(":/pictures/%1.xpm").arg(index));
    return loaded.convertToFormat(QImage::Format_ARGB32);
}

// Any alpha above 0 counts. pictureIsAWellFormedIcon rejects values between 0 and 255, so for a
// picture that passes there this is a plain yes or no.
bool isOpaque(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) != 0;
}

// Transparent pixels are left out; otherwise the background's value would join the set and no
// expected set could match.
QSet<QRgb> coloursOf(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isOpaque(image, x, y))
                colours.insert(image.pixel(x, y));
    return colours;
}

QString at(int x, int y) {
    return QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

  private slots:
    void pictureIsAWellFormedIcon_data();
    void pictureIsAWellFormedIcon();
    void shadowedPictureAddsOnlyAGreyShadowBelowRight_data();
    void shadowedPictureAddsOnlyAGreyShadowBelowRight();
    void redoIsTheMirroredUndo();
    void pressedPrinterIsGreyedWithoutOutlineOrLamp();
    void hoverPictureIsTheSameShapeTurnedBlack_data();
    void hoverPictureIsTheSameShapeTurnedBlack();
};

// The sets also mirror the pair tests: 5, 8 and 9 are 1, 6 and 7 plus grey, and 10 has neither the
// black nor the yellow of 4.
void PicturesTest::pictureIsAWellFormedIcon_data() {
    QTest::addColumn<int>("index");
    // Exactly the colours each drawing is described with: a picture at the wrong index, or one
    // recoloured by an edit, shows up here.
    QTest::addColumn<QSet<QRgb>>("colours");
    QTest::newRow("1 flat scissors") << 1 << QSet<QRgb>{black, navy};
    QTest::newRow("2 copy") << 2 << QSet<QRgb>{black, white, navy};
    QTest::newRow("3 paste") << 3 << QSet<QRgb>{black, white, navy, olive, yellow};
    QTest::newRow("4 printer") << 4 << QSet<QRgb>{black, white, silver, yellow};
    QTest::newRow("5 scissors") << 5 << QSet<QRgb>{black, navy, grey};
    QTest::newRow("6 flat undo") << 6 << QSet<QRgb>{navy};
    QTest::newRow("7 flat redo") << 7 << QSet<QRgb>{navy};
    QTest::newRow("8 undo") << 8 << QSet<QRgb>{navy, grey};
    QTest::newRow("9 redo") << 9 << QSet<QRgb>{navy, grey};
    QTest::newRow("10 grey printer") << 10 << QSet<QRgb>{white, silver, grey};
    QTest::newRow("11 cross") << 11 << QSet<QRgb>{maroon, white};
    QTest::newRow("12 black cross") << 12 << QSet<QRgb>{black, white};
    QTest::newRow("13 binoculars") << 13 << QSet<QRgb>{grey, white};
    QTest::newRow("14 black binoculars") << 14 << QSet<QRgb>{black, white};
}

void PicturesTest::pictureIsAWellFormedIcon() {
    QFETCH(int, index);
    QFETCH(QSet<QRgb>, colours);

    // Loaded directly because picture() converts to a format that has an alpha channel, which
    // would make the hasAlphaChannel check pass for any decoded picture.
    const QImage loaded(QStringLiteral(":/pictures/%1.xpm").arg(index));
    QVERIFY2(!loaded.isNull(), "picture is not embedded or does not decode");
    QCOMPARE(loaded.size(), QSize(side, side));
    QVERIFY(loaded.hasAlphaChannel());

    const QImage image = picture(index);
    int opaque = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            QVERIFY2(alpha == 0 || alpha == 255, qPrintable(at(x, y) + " is half transparent"));
            if (alpha == 0)
                continue;
            ++opaque;
            QVERIFY2(std::find(standardPalette.begin(), standardPalette.end(), pixel) !=
                         standardPalette.end(),
                     qPrintable(at(x, y) + " is outside the 16-colour palette"));
        }
    }
    // A drawing, not an empty frame or a filled square: the strip's frame colour must show
    // through around it.
    QVERIFY2(opaque >= 40, qPrintable(QString::number(opaque)));
    // Of the 256 pixels, at least 56 must stay transparent.
    QVERIFY2(opaque <= 200, qPrintable(QString::number(opaque)));
    // Set equality works both ways: a colour that has gone missing fails just as an extra one
    // does.
    QCOMPARE(coloursOf(image), colours);
}

void PicturesTest::shadowedPictureAddsOnlyAGreyShadowBelowRight_data() {
    QTest::addColumn<int>("flat");
    QTest::addColumn<int>("shadowed");
    QTest::newRow("scissors") << 1 << 5;
    QTest::newRow("undo") << 6 << 8;
    QTest::newRow("redo") << 7 << 9;
}

void PicturesTest::shadowedPictureAddsOnlyAGreyShadowBelowRight() {
    QFETCH(int, flat);
    QFETCH(int, shadowed);
    const QImage plain = picture(flat);
    const QImage withShadow = picture(shadowed);

    int shadowPixels = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (isOpaque(plain, x, y)) {
                QVERIFY2(withShadow.pixel(x, y) == plain.pixel(x, y),
                         qPrintable(at(x, y) + " of the drawing itself changed"));
                // Where the drawing and its shadow overlap the drawing wins, so no shadow is
                // looked for under it.
                continue;
            }
            if (!isOpaque(withShadow, x, y))
                continue;
            // Opaque here but not in the flat picture, so this pixel must be shadow. One at (5, 9)
            // needs the drawing at (4, 8); one in column 0 or row 0 has no possible source and
            // fails before a pixel outside the image is read.
            ++shadowPixels;
            QVERIFY2(withShadow.pixel(x, y) == grey, qPrintable(at(x, y) + " is not grey"));
            // The shadow is cast by the drawing one pixel up and to the left.
            QVERIFY2(x > 0 && y > 0 && isOpaque(plain, x - 1, y - 1),
                     qPrintable(at(x, y) + " is not below-right of the drawing"));
        }
    }
    // Without a minimum, a shadowed picture identical to the flat one would pass.
    QVERIFY2(shadowPixels >= 10, qPrintable(QString::number(shadowPixels)));
}

void PicturesTest::redoIsTheMirroredUndo() {
    const QImage undo = picture(6);
    const QImage redo = picture(7);
    QVERIFY(undo != redo);
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    QCOMPARE(redo, undo.flipped(Qt::Horizontal));
#else
    QCOMPARE(redo, undo.mirrored(true, false));
#endif
}

void PicturesTest::pressedPrinterIsGreyedWithoutOutlineOrLamp() {
    const QImage normal = picture(4);
    const QImage pressed = picture(10);
    // The normal printer must have black and yellow, or their absence from the pressed one would
    // prove nothing.
    QVERIFY(coloursOf(normal).contains(black));
    QVERIFY(coloursOf(normal).contains(yellow));
    // Equal red, green and blue lets white, silver and grey through and stops yellow, whose blue
    // is 0. Black has equal parts too, so it is excluded by name.
    for (QRgb colour : coloursOf(pressed))
        QVERIFY2(qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour) &&
                     colour != black,
                 qPrintable(QString::number(colour, 16) + " is not a grey"));
    QVERIFY(pressed != normal);
}

void PicturesTest::hoverPictureIsTheSameShapeTurnedBlack_data() {
    QTest::addColumn<int>("normal");
    QTest::addColumn<int>("hover");
    // The colour that must turn black everywhere; other colours may stay as they are.
    QTest::addColumn<QRgb>("body");
    QTest::newRow("cross") << 11 << 12 << maroon;
    QTest::newRow("binoculars") << 13 << 14 << grey;
}

void PicturesTest::hoverPictureIsTheSameShapeTurnedBlack() {
    QFETCH(int, normal);
    QFETCH(int, hover);
    QFETCH(QRgb, body);
    const QImage plain = picture(normal);
    const QImage hovered = picture(hover);

    int bodyPixels = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Compared in both directions, so the hover picture can neither gain nor lose a pixel.
            QVERIFY2(isOpaque(plain, x, y) == isOpaque(hovered, x, y),
                     qPrintable(at(x, y) + " changes the shape"));
            if (!isOpaque(plain, x, y))
                continue;
            const QRgb before = plain.pixel(x, y);
            const QRgb after = hovered.pixel(x, y);
            if (before == body) {
                ++bodyPixels;
                QVERIFY2(after == black, qPrintable(at(x, y) + " did not turn black"));
            } else {
                // Lets the white parts remain white while still refusing any new colour.
                QVERIFY2(after == before || after == black,
                         qPrintable(at(x, y) + " is neither kept nor black"));
            }
        }
    }
    // Guards against a wrong body colour in the table, with which the strict branch would never
    // run.
    QVERIFY(bodyPixels > 0);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
