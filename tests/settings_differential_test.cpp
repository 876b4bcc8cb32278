// SPDX-License-Identifier: MIT
// The store against QSettings on random files (see fuzz/differential.h), repeatable from a start
// value: TESSAVINE_START_VALUE picks another one, TESSAVINE_CASES another number of cases (for
// both the files QSettings writes and the raw ones).

#include "fuzz/differential.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class SettingsDifferentialTest : public QObject {
    Q_OBJECT
  private slots:
    void storeAndQSettingsAgree();
    void rawFilesKeepEveryLineNotTheirOwn();
};

namespace {

quint32 startValue(quint32 otherwise) {
    return qEnvironmentVariableIsSet("TESSAVINE_START_VALUE")
               ? quint32(qEnvironmentVariableIntValue("TESSAVINE_START_VALUE"))
               : otherwise;
}

int caseCount() {
    return qEnvironmentVariableIsSet("TESSAVINE_CASES")
               ? qEnvironmentVariableIntValue("TESSAVINE_CASES")
               : 3000;
}

// In memory where the system has it: each case saves, and a save syncs the disk.
QString scratchBase() {
    return QDir("/dev/shm").exists() ? "/dev/shm/tessavine-differential-XXXXXX"
                                     : QDir::tempPath() + "/tessavine-differential-XXXXXX";
}

} // namespace

void SettingsDifferentialTest::storeAndQSettingsAgree() {
    const quint32 start = startValue(20261225u);
    const int cases = caseCount();
    QTemporaryDir root(scratchBase());
    QVERIFY(root.isValid());
    for (int n = 0; n < cases; ++n) {
        // Each case from its own start value, so that a failure is replayed alone.
        QRandomGenerator random(start + quint32(n));
        const differential::Choose choose = [&random](std::uint32_t below) {
            return random.bounded(below);
        };
        const QString dir = root.path() + '/' + QString::number(n);
        QVERIFY(QDir().mkpath(dir));
        const QString broken = differential::runCase(choose, dir);
        QVERIFY2(
            broken.isEmpty(),
            qPrintable(QString("case %1 (start value %2): %3").arg(n).arg(start + n).arg(broken)));
        QDir(dir).removeRecursively();
    }
}

void SettingsDifferentialTest::rawFilesKeepEveryLineNotTheirOwn() {
    const quint32 start = startValue(4242u);
    const int cases = caseCount();
    QTemporaryDir root(scratchBase());
    QVERIFY(root.isValid());
    qint64 kept = 0;
    for (int n = 0; n < cases; ++n) {
        QRandomGenerator random(start + quint32(n));
        const differential::Choose choose = [&random](std::uint32_t below) {
            return random.bounded(below);
        };
        const QString dir = root.path() + '/' + QString::number(n);
        QVERIFY(QDir().mkpath(dir));
        int whole = 0;
        const QString broken = differential::runRawCase(choose, dir, &whole);
        QVERIFY2(
            broken.isEmpty(),
            qPrintable(
                QString("raw case %1 (start value %2): %3").arg(n).arg(start + n).arg(broken)));
        kept += whole;
        QDir(dir).removeRecursively();
    }
    qInfo("%d raw files from start value %u: %lld lines not the program's own, each whole", cases,
          start, kept);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SettingsDifferentialTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_differential_test.moc"
