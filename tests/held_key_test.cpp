// SPDX-License-Identifier: MIT
// A held press key clicks once, when it comes up, whatever Qt makes of X11's repeats: the key
// sequences below are those Qt delivered for a Space held on a busy machine, with what the X
// server said about the key at each release.

#include "toolkit/platform/held_key.h"

#include <QKeyEvent>
#include <QTest>

namespace {

// One event: "p" a press or "r" a release, Qt's repeat mark ("+"), its time stamp, and for a
// release whether the server holds the key down ("d") or not; "Enter" makes it that key's.
struct Step {
    QEvent::Type type;
    bool repeat;
    quint64 time;
    bool serverDown;
    Qt::Key key;
};

QList<Step> parse(const QString& script) {
    QList<Step> steps;
    for (QString word : script.split(' ', Qt::SkipEmptyParts)) {
        Step step{word.startsWith('p') ? QEvent::KeyPress : QEvent::KeyRelease, false, 0, false,
                  Qt::Key_Space};
        word.remove(0, 1);
        if (word.startsWith('+')) {
            step.repeat = true;
            word.remove(0, 1);
        }
        if (word.endsWith("Enter")) {
            step.key = Qt::Key_Return;
            word.chop(5);
        }
        if (word.endsWith('d')) {
            step.serverDown = true;
            word.chop(1);
        }
        step.time = word.toULongLong();
        steps.append(step);
    }
    return steps;
}

} // namespace

class HeldKeyTest : public QObject {
    Q_OBJECT
  private slots:
    void clicksOnlyWhenTheKeyComesUp_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("serverKnows");
        QTest::addColumn<QString>("clicks"); // the steps after which a click came, 1-based
        QTest::newRow("a tap") << "p10 r90" << true << "2";
        QTest::newRow("held, each repeat marked")
            << "p10 r+670 p+670 r+710 p+710 r900" << true << "6";
        // The press of a pair reached Qt's queue after Qt had looked at the release.
        QTest::newRow("held, a repeat's release unmarked")
            << "p10 r+670 p+670 r710d p710 r+750 p+750 r900" << true << "8";
        QTest::newRow("held, two unmarked in a row")
            << "p10 r670d p670 r710d p710 r900" << true << "6";
        // Tapped again before the program read the first release: two clicks, none lost.
        QTest::newRow("a second tap before the first release was read")
            << "p10 r90d p120 r200" << true << "3 4";
        QTest::newRow("on Wayland, where Qt makes and marks every repeat")
            << "p10 r+670 p+670 r900" << false << "4";
        QTest::newRow("a repeat with nothing held, from a key held before the focus came")
            << "p+670 r+710 p+710 r900" << true << "";
        QTest::newRow("another press key while one is held")
            << "p10 p20Enter r30Enter r90" << true << "4";
    }
    void clicksOnlyWhenTheKeyComesUp() {
        QFETCH(QString, script);
        QFETCH(bool, serverKnows);
        QFETCH(QString, clicks);
        const QList<Step> steps = parse(script);
        qsizetype at = 0;
        tk::HeldKey held([&](const QKeyEvent&) -> std::optional<bool> {
            if (!serverKnows)
                return std::nullopt;
            return steps[at].serverDown;
        });
        QStringList clicked;
        for (at = 0; at < steps.size(); ++at) {
            const Step& step = steps[at];
            QKeyEvent event(step.type, step.key, Qt::NoModifier, QString(), step.repeat);
            event.setTimestamp(step.time);
            const bool click = step.type == QEvent::KeyPress
                                   ? held.press(event) == tk::HeldKey::Press::EndsAndStarts
                                   : held.release(event);
            if (click)
                clicked << QString::number(at + 1);
        }
        QCOMPARE(clicked.join(' '), clicks);
        QVERIFY(!held.held());
    }

    // The focus leaving ends the hold: the key's coming up later clicks nothing.
    void droppedHoldDoesNotClick() {
        tk::HeldKey held([](const QKeyEvent&) { return std::optional<bool>(false); });
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QCOMPARE(held.press(down), tk::HeldKey::Press::Starts);
        held.drop();
        QVERIFY(!held.release(QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier)));
    }
};

QTEST_MAIN(HeldKeyTest)
#include "held_key_test.moc"
