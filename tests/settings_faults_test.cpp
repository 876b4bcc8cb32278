// SPDX-License-Identifier: MIT
// The settings store against the files a user or a fault can leave: each case runs one life of the
// program's store (Load reads every row, Unload writes the strip rows back and saves) in a child
// process with a time limit, so that a crash or a hang fails the case instead of the suite.

#include "report/locale.h"
#include "settings/ini_file.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/stored_values.h"
#include "settings/text_forms.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// The 0.5 MB value whose 30,000 nested variant headers ran QSettings' reader out of stack.
QByteArray nestedVariant() {
    // The backslashes are doubled in the literal, so the file holds escape text and not raw bytes.
    // One repeat is 17 characters, which makes 17 * 30,000 + 10 = 510,010 bytes with the wrapper.
    return "@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(30000) + ")";
}

// The file's key=value lines as "section/key=value", as the file spells them.
// The file's lines as "section/line", comments and blank lines left out, each under the header
// before it.
QStringList fileKeys(const QByteArray& bytes) {
    QStringList keys;
    QString section;
    static const QRegularExpression lineEnd("\r\n|\r|\n");
    for (const QString& line : QString::fromUtf8(bytes).split(lineEnd)) {
        if (line.startsWith('[')) {
            section = line.mid(1, line.indexOf(']') - 1);
        } else if (!line.isEmpty() && !line.startsWith(';')) {
            keys << section + '/' + line;
        }
    }
    return keys;
}

// How many of the program's strip keys QSettings finds in `bytes`. Only their sections are
// read: QSettings' own reading of a deeply nested foreign value would not come back.
int stripKeysRead(const QByteArray& bytes) {
    QTemporaryDir dir;
    QFile copy(dir.filePath("read.conf"));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        return -1;
    }
    copy.close();
    const QSettings reader(copy.fileName(), QSettings::IniFormat);
    int found = 0;
    for (const KeyRow& row : stripRows()) {
        found += reader.contains(QString::fromUtf8(row.section.data(), row.section.size()) + '/' +
                                 QString::fromUtf8(row.key.data(), row.key.size()));
    }
    return found;
}

// A file that is missing or cannot be opened gives an empty array, the same as an empty file.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How long a thread (this one, or a process's first) has waited for a processor so far, by the
// kernel's scheduler statistics; zero where the kernel keeps none.
std::chrono::nanoseconds processorWait(const std::string& thread = "thread-self") {
    std::ifstream stat("/proc/" + thread + "/schedstat");
    long long running = 0;
    long long waiting = 0;
    return stat >> running >> waiting ? std::chrono::nanoseconds(waiting)
                                      : std::chrono::nanoseconds(0);
}

// One life of the store, as the program lives it. Prints how long the save took by itself: its
// time less what it spent waiting for a processor, so that a machine busy with other work does not
// count against it, while waiting for a lock and writing the disk do.
int lifeChild(bool asNobody, uid_t as = 0) {
    if (asNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        return 3;
    }
    if (as != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(as)) != 0 || ::setuid(as) != 0)) {
        return 3;
    }
    std::vector<float> positions;
    {
        SettingsStore store;
        for (const KeyRow& row : stripRows()) {
            positions.push_back(readPosition(store, row, row.design.position));
        }
        readColour(store, keyRow(23), keyRow(23).design.colour);
        readColour(store, keyRow(24), keyRow(24).design.colour);
        readFontSize(store, keyRow(25), keyRow(25).design.number);
        readFontBold(store, keyRow(26), keyRow(26).design.number);
        readFontName(store, keyRow(27), keyRow(27).design.text);
    }
    SettingsStore store;
    for (const KeyRow& row : stripRows()) {
        writePosition(store, row, positions[std::size_t(row.number - 1)]);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto waitedBefore = processorWait();
    store.save();
    const auto took = std::chrono::steady_clock::now() - start - (processorWait() - waitedBefore);
    std::cout << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << std::endl;
    return 0;
}

// Whether `child` ends within `limit` of its own time: what it spends waiting for a processor on
// a machine busy with other work is not counted, so only a store that hangs runs out.
bool finishesWithin(QProcess& child, std::chrono::milliseconds limit) {
    const std::string thread = std::to_string(child.processId());
    const auto start = std::chrono::steady_clock::now();
    while (!child.waitForFinished(50)) {
        if (child.state() == QProcess::NotRunning) {
            return true;
        }
        if (std::chrono::steady_clock::now() - start - processorWait(thread) > limit) {
            return false;
        }
    }
    return true;
}

// What the parent learned of one child. The initial values are those of a failure, so a child that
// was killed at the time limit cannot pass as a good run.
struct Life {
    QStringList lines;
    // Stays -1 when the child did not finish, which the lower bound in fileOrFault() rejects.
    int saveMs = -1;
    bool finished = false;
    // Also -1 when the child ended by a signal instead of returning.
    int exitCode = -1;
};

// The locale variables a life runs under; the caller's own are never passed on.
using LocaleVariables = QList<std::pair<QString, QString>>;

Life live(const QString& home, const QStringList& arguments,
          const LocaleVariables& locale = {{"LANG", "C.UTF-8"}},
          const QProcessEnvironment& extra = {}) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (name == "LANG" || name == "LANGUAGE" || name.startsWith("LC_"))
            env.remove(name);
    }
    for (const auto& [name, value] : locale)
        env.insert(name, value);
    env.insert(extra);
    env.insert("XDG_CONFIG_HOME", home);
    child.setProcessEnvironment(env);
    child.start();
    Life life;
    life.finished = child.waitForStarted() && finishesWithin(child, std::chrono::seconds(15));
    if (!life.finished) {
        child.kill();
        child.waitForFinished();
        return life;
    }
    life.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    const QString err = QString::fromUtf8(child.readAllStandardError()).trimmed();
    life.lines = err.isEmpty() ? QStringList() : err.split('\n');
    life.saveMs = child.readAllStandardOutput().trimmed().toInt();
    return life;
}

Life live(const QTemporaryDir& home, bool asNobody) {
    return live(home.path(), {asNobody ? "--life-as-nobody" : "--life"});
}

// A line pattern: the text as it is, "%1" the settings file, "*" any name.
QRegularExpression linePattern(const QString& text, const QString& file) {
    // Cuts the text at "%1", escapes the pieces and joins them again with the escaped path, so
    // dots and brackets in either stand for themselves.
    QStringList parts;
    for (const QString& part : text.split("%1")) {
        // escape() has turned "*" into "\*" by now, and that pair is what gets replaced. "\S+"
        // needs at least one character and no blanks: "process *, which" matches "process 4711,
        // which", the comma being given back to the text.
        parts << QRegularExpression::escape(part).replace("\\*", "\\S+");
    }
    // Anchored at both ends, so extra words before or after the expected message fail the match.
    return QRegularExpression('^' + parts.join(QRegularExpression::escape(file)) + '$');
}

// The users of the attacks: one who can write in the folder the program saves into, and a second
// user whose files that one is after. Run as root, the program is the second user too.
constexpr uid_t kAttacker = 65534;
constexpr uid_t kVictim = 4242;

// Everything under `folder`, links not followed: name, owner, mode, inode, size, time, and a link's
// target or a file's bytes.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            entries << path + " vanished";
            continue;
        }
        entries << QString("%1 %2:%3 %4 %5 %6 %7.%8 %9")
                       .arg(path)
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(st.st_mode, 0, 8)
                       .arg(st.st_ino)
                       .arg(st.st_size)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec)
                       .arg(S_ISLNK(st.st_mode) ? QFileInfo(path).symLinkTarget()
                                                : QString::fromLatin1(contents(path).toHex()));
    }
    entries.sort();
    return entries;
}

// `target` linked at `at` by the attacker.
bool plant(const QString& target, const QString& at) {
    const QByteArray name = QFile::encodeName(at);
    return ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0 &&
           ::lchown(name.constData(), kAttacker, kAttacker) == 0;
}

bool putFile(const QString& path, const QByteArray& bytes, uid_t owner, mode_t mode) {
    QFile f(path);
    const QByteArray name = QFile::encodeName(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() &&
           ::chown(name.constData(), owner, owner) == 0 && ::chmod(name.constData(), mode) == 0;
}

} // namespace

class SettingsFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    void fileOrFault_data();
    void fileOrFault();
    void anyLocale_data();
    void anyLocale();
    void aSecondUsersAttack_data();
    void aSecondUsersAttack();
};

void SettingsFaultsTest::fileOrFault_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fault"); // what stands in place of the file or its lock
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("kept"); // "section/key=value" lines of the saved file
    QTest::addColumn<bool>("leftAlone");   // the file (or what stands there) is as it was
    QTest::addColumn<bool>("keptAside");   // a copy of the file is kept aside
    QTest::addColumn<int>("saveMs");       // the longest the save may take

    const QByteArray sound = "[Shape1]\nMainLeft=990\n";
    const QString damaged = "tessavine: %1: damaged at line %2 (%3); kept it as %1.corrupt-*, "
                            "recovered %4 readable keys";
    const QString notRead = "tessavine: %1: cannot read settings (%2); using the defaults, and "
                            "the file will not be overwritten";
    const QString notSaved = "tessavine: %1: cannot save settings: %2";

    // The store carries a foreign value along as it stands and reads none of its forms, so no
    // depth of nesting reaches a recursive reader; a strip key holding one takes its default.
    QTest::newRow("1: deeply nested variant in a strip section")
        << "[ImageToolbar]\nMainLeft5=1100\nMainLeft1=" + nestedVariant() + "\n" + sound << ""
        << QStringList{"tessavine: %1: [ImageToolbar] MainLeft1: unusable value * using 1800"}
        << QStringList{"ImageToolbar/MainLeft5=1100", "Shape1/MainLeft=990",
                       "ImageToolbar/MainLeft1=1800"}
        << false << false << 2000;
    QTest::newRow("1: deeply nested variant in another section")
        << "[Other]\nv=" + nestedVariant() + "\n" + sound << "" << QStringList{}
        << QStringList{"Shape1/MainLeft=990", "Other/v=" + QString::fromUtf8(nestedVariant())}
        << false << false << 2000;
    QTest::newRow("2: a quote in a # comment")
        << QByteArray("[ImageToolbar]\nMainLeft4=-210\n# keep the first icon \"closed\n[Shape1]\n"
                      "MainLeft=990\n[Color]\n1=255\n")
        << "" << QStringList{}
        << QStringList{"ImageToolbar/MainLeft4=-210", "Shape1/MainLeft=990", "Color/1=255"} << false
        << false << 2000;
    QTest::newRow("3: a quote in a section header")
        << QByteArray("[My \"notes]\nx=1\n[ImageToolbar]\nMainLeft5=1100\n[Shape1]\n"
                      "MainLeft=990\n")
        << "" << QStringList{}
        << QStringList{"My \"notes/x=1", "ImageToolbar/MainLeft5=1100", "Shape1/MainLeft=990"}
        << false << false << 2000;
    QTest::newRow("4: a comment ending in a backslash")
        << QByteArray("[ImageToolbar]\nMainLeft1=111\n#note\\\n[Shape1]\nMainLeft=333\n") << ""
        << QStringList{} << QStringList{"ImageToolbar/MainLeft1=111", "Shape1/MainLeft=333"}
        << false << false << 2000;
    for (const char* fault : {"FIFO", "socket", "device"}) {
        QTest::newRow(qPrintable(QString("5: a %1 in place of the file").arg(fault)))
            << QByteArray() << fault
            << QStringList{notRead.arg("%1", "it is not a regular file"),
                           notSaved.arg("%1", "it is not a regular file; the file was left as "
                                              "it is")}
            << QStringList{} << true << false << 2000;
    }
    QTest::newRow("6: a directory as the lock, an hour old")
        << sound << "lock directory"
        << QStringList{notSaved.arg("%1", "%1.lock is in the way and is no lock file")}
        << QStringList{} << true << false << 4000;
    QTest::newRow("6: a dangling symlink as the lock")
        << sound << "dangling lock"
        << QStringList{notSaved.arg("%1", "%1.lock is in the way and is no lock file")}
        << QStringList{} << true << false << 4000;
    QTest::newRow("7: an empty lock nobody holds, just made")
        << sound << "empty lock" << QStringList{} << QStringList{"Shape1/MainLeft=990"} << false
        << false << 1000;
    QTest::newRow("7: a lock whose owner has ended")
        << sound << "dead owner lock" << QStringList{} << QStringList{"Shape1/MainLeft=990"}
        << false << false << 1000;
    QTest::newRow("7: a fresh lock naming another host")
        << sound << "other host lock"
        << QStringList{notSaved.arg("%1", "the lock file %1.lock is held by process 4242 on "
                                          "elsewhere.example")}
        << QStringList{} << true << false << 4000;
    QTest::newRow("7: a lock whose host name holds terminal controls")
        << sound << "other host lock, controls"
        << QStringList{notSaved.arg("%1", "the lock file %1.lock is held by process 4242 on "
                                          "elsewhere\\x1b]0;owned\\x07\\u009b[2J")}
        << QStringList{} << true << false << 4000;
    QTest::newRow("8: a foreign key ending in a slash")
        << QByteArray("[Other]\nkey%20/=0\n") << "" << QStringList{}
        << QStringList{"Other/key%20/=0", "Shape1/MainLeft=1320"} << false << false << 2000;
    QTest::newRow("9: line ends of a lone CR")
        << QByteArray("[ImageToolbar]\rMainLeft4=-210\r[Shape1]\rMainLeft=990\r") << ""
        << QStringList{} << QStringList{"ImageToolbar/MainLeft4=-210", "Shape1/MainLeft=990"}
        << false << false << 2000;
    QTest::newRow("9: a comment after a section header")
        << QByteArray("[Shape1] ; the separator\nMainLeft=990\n") << "" << QStringList{}
        << QStringList{"Shape1/MainLeft=990"} << false << false << 2000;
    QTest::newRow("10: a file the user cannot read")
        << sound << "unreadable"
        << QStringList{notRead.arg("%1", "Permission denied"),
                       notSaved.arg("%1", "Permission denied; the file was left as it is")}
        << QStringList{} << true << false << 2000;
    const QByteArray badVariant = "@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)";
    QTest::newRow("11: values QSettings cannot load")
        << "[ImageToolbar]\nMainLeft1=" + badVariant + "\n[Other]\nv=" + badVariant + "\n"
        << ""
        << QStringList{"tessavine: %1: [ImageToolbar] MainLeft1: unusable value "
                       "\"@Variant(\\\\0\\\\0\\\\0\\\\t\\\\xff\\\\xff\\\\xff\\\\xff)\", using 1800"}
        << QStringList{"ImageToolbar/MainLeft1=1800", "Other/v=" + QString::fromUtf8(badVariant)}
        << false << false << 2000;

    // What another writer of the format can leave, and faults a real home holds.
    QTest::newRow("12: a foreign value of 70,000 characters")
        << "[Other]\nlong=" + QByteArray(70000, 'x') + "\n" + sound << "" << QStringList{}
        << QStringList{"Other/long=" + QString(70000, 'x'), "Shape1/MainLeft=990"} << false << false
        << 2000;
    const QByteArray fillerLine = "; " + QByteArray(59997, 'x') + "\n";
    QTest::newRow("12: a file past the size limit, its own keys last")
        << "[Other]\nx=1\n" + fillerLine.repeated(int(IniFile::kMaxBytes / 60000) + 2) + sound << ""
        << QStringList{damaged.arg("%1", "*", "file larger than 16777216 bytes", "1")}
        << QStringList{"Shape1/MainLeft=990"} << false << true << 10000;
    // The first close adds the 22 strip keys to a file of foreign keys.
    const auto foreignKeys = [](qsizetype bytes) {
        QByteArray file = "[Other]\n";
        for (int n = 0; file.size() < bytes - 70; ++n) {
            file += "key" + QByteArray::number(n) + "=" + QByteArray(50, 'v') + "\n";
        }
        return file;
    };
    QTest::newRow("13: a mebibyte of foreign keys")
        << foreignKeys(1048288) << "" << QStringList{}
        << QStringList{"Other/key0=" + QString(50, 'v'), "Other/key10000=" + QString(50, 'v')}
        << false << false << 4000;
    QTest::newRow("13: foreign keys up to the size limit")
        << foreignKeys(qsizetype(IniFile::kMaxBytes)) << ""
        << QStringList{notSaved.arg("%1",
                                    "the settings would come to * bytes, more than the "
                                    "16777216 that are read back; the file was left as it is")}
        << QStringList{} << true << false << 10000;
    // What the program run as root (sudo) leaves in the user's own folder; the user is nobody.
    QTest::newRow("14: a lock left by root, its owner gone")
        << sound << "root lock, dead owner" << QStringList{} << QStringList{"Shape1/MainLeft=990"}
        << false << false << 1000;
    QTest::newRow("14: a lock left by root, its owner gone, in a folder that keeps it")
        << sound << "root lock, dead owner, sticky folder"
        << QStringList{notSaved.arg("%1", "the lock file %1.lock was left by process *, which has "
                                          "ended, and cannot be removed (Operation not "
                                          "permitted); delete %1.lock")}
        << QStringList{} << true << false << 1000;
    QTest::newRow("14: a lock left by root that the user cannot read")
        << sound << "root lock, unreadable"
        << QStringList{notSaved.arg("%1", "cannot read the lock file %1.lock to see who holds it; "
                                          "if no other Tessavine is running, delete %1.lock")}
        << QStringList{} << true << false << 4000;
    QTest::newRow("15: root saves the user's file")
        << sound << "root saves" << QStringList{} << QStringList{"Shape1/MainLeft=990"} << false
        << false << 2000;
    QTest::newRow("15: root saves the user's first file")
        << QByteArray() << "root saves, no folder" << QStringList{} << QStringList{} << false
        << false << 2000;
    QTest::newRow("17: a list ending in an empty item")
        << "[Other]\nx=a, \n" + sound << "" << QStringList{}
        << QStringList{"Other/x=a, ", "Shape1/MainLeft=990"} << false << false << 2000;
    QTest::newRow("18: an empty key")
        << "[Other]\n=value\nk=1\n" + sound << "" << QStringList{}
        << QStringList{"Other/=value", "Other/k=1", "Shape1/MainLeft=990"} << false << false
        << 2000;
    QTest::newRow("19: a read-only file")
        << sound << "read-only" << QStringList{notSaved.arg("%1", "the file is read-only")}
        << QStringList{} << true << false << 2000;
    QTest::newRow("19: a symlink to nowhere as the file")
        << QByteArray() << "dangling file"
        << QStringList{notSaved.arg("%1", "%1 is a symbolic link to *, which does not exist")}
        << QStringList{} << true << false << 2000;
}

void SettingsFaultsTest::fileOrFault() {
    QFETCH(QByteArray, file);
    QFETCH(QString, fault);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, kept);
    QFETCH(bool, leftAlone);
    QFETCH(bool, keptAside);
    QFETCH(int, saveMs);

    // The faults of a second user, made by root and met by nobody.
    const bool asRoot = fault.startsWith("root ");
    const bool rootSaves = fault.startsWith("root saves");
    if (asRoot && ::geteuid() != 0) {
        QSKIP("needs root: the file or lock is left by root and met by a second user, nobody");
    }
    QTemporaryDir home;
    const QString folder = home.path() + "/Tessavine";
    const QString path = folder + "/Tessavine.conf";
    const QByteArray name = QFile::encodeName(path);
    const QByteArray lock = name + ".lock";
    if (fault != "root saves, no folder") {
        QVERIFY(QDir().mkpath(folder));
    }
    if (!file.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(file), file.size());
    }
    if (fault == "FIFO") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (fault == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    } else if (fault == "device") {
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
    } else if (fault == "lock directory") {
        QCOMPARE(::mkdir(lock.constData(), 0700), 0);
        const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0},
                                     {std::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, lock.constData(), hourAgo, 0), 0);
    } else if (fault == "dangling lock") {
        QCOMPARE(::symlink("nowhere", lock.constData()), 0);
    } else if (fault == "empty lock") {
        QFile empty(QString::fromUtf8(lock));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (fault == "dead owner lock" || fault.startsWith("other host lock")) {
        qint64 pid = 4242;
        QString host = fault.endsWith("controls")
                           ? QString::fromUtf8("elsewhere\x1b]0;owned\x07\xC2\x9B[2J")
                           : QString("elsewhere.example");
        if (fault == "dead owner lock") {
            QProcess ended;
            ended.start("true");
            QVERIFY(ended.waitForStarted());
            pid = ended.processId();
            QVERIFY(ended.waitForFinished());
            host = QSysInfo::machineHostName();
        }
        QFile owner(QString::fromUtf8(lock));
        QVERIFY(owner.open(QIODevice::WriteOnly));
        owner.write(QString("%1\ntessavine\n%2\n").arg(pid).arg(host).toUtf8());
    } else if (fault == "unreadable") {
        QCOMPARE(::chmod(name.constData(), 0), 0);
        // Run as root, the child gives up its rights; the folders must still let it in.
        QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    } else if (fault == "read-only") {
        // Run as root, the child gives up its rights, and the file is its own.
        QCOMPARE(::chmod(name.constData(), 0444), 0);
        if (::geteuid() == 0) {
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
    } else if (asRoot) {
        // The user's home and files are nobody's; root's lock names a process that has ended.
        const uid_t nobody = 65534;
        QCOMPARE(::chown(QFile::encodeName(home.path()).constData(), nobody, nobody), 0);
        if (QFileInfo::exists(folder)) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), nobody, nobody), 0);
        }
        if (!file.isEmpty()) {
            QCOMPARE(::chown(name.constData(), nobody, nobody), 0);
            QCOMPARE(::chmod(name.constData(), 0640), 0);
        }
        if (fault.contains("lock")) {
            QProcess ended;
            ended.start("true");
            QVERIFY(ended.waitForStarted());
            const qint64 pid = ended.processId();
            QVERIFY(ended.waitForFinished());
            QFile owner(QString::fromUtf8(lock));
            QVERIFY(owner.open(QIODevice::WriteOnly));
            owner.write(
                QString("%1\ntessavine\n%2\n").arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
            owner.close();
            QCOMPARE(::chmod(lock.constData(), fault.contains("unreadable") ? 0600 : 0644), 0);
        }
        if (fault.contains("sticky")) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        }
    } else if (fault == "dangling file") {
        const QByteArray target = QFile::encodeName(home.path() + "/gone/Tessavine.conf");
        QCOMPARE(::symlink(target.constData(), name.constData()), 0);
    } else {
        QVERIFY(fault.isEmpty());
    }
    struct stat before {};
    QCOMPARE(::lstat(name.constData(), &before) == 0,
             !file.isEmpty() || (!fault.isEmpty() && !rootSaves));

    const Life life =
        live(home, fault == "unreadable" || fault == "read-only" || (asRoot && !rootSaves));
    QVERIFY2(life.finished, "the store did not finish within 15 s of its own time");
    QCOMPARE(life.exitCode, 0);
    QVERIFY2(life.lines.size() == lines.size(), qPrintable(life.lines.join('\n')));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(linePattern(lines[i], path).match(life.lines[i]).hasMatch(),
                 qPrintable(life.lines[i]));
    }
    QVERIFY2(life.saveMs >= 0 && life.saveMs <= saveMs, qPrintable(QString::number(life.saveMs)));

    const QStringList aside = QDir(folder).entryList({"Tessavine.conf.corrupt-*"}, QDir::Files);
    QCOMPARE(aside.size(), keptAside ? 1 : 0);
    if (keptAside) {
        QCOMPARE(contents(folder + '/' + aside.first()), file);
    }
    if (leftAlone) {
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        if (S_ISREG(before.st_mode)) {
            QCOMPARE(::chmod(name.constData(), 0600), 0);
            QCOMPARE(contents(path), file);
        }
        return;
    }
    const QStringList saved = fileKeys(contents(path));
    for (const QString& entry : kept) {
        QVERIFY2(saved.contains(entry), qPrintable(entry + " not in\n" + saved.join('\n')));
    }
    QCOMPARE(stripKeysRead(contents(path)), 22);
    if (rootSaves) {
        // The user's file and folder stay the user's, and the user's next run saves.
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_gid, gid_t(65534));
        QCOMPARE(st.st_mode & 07777, mode_t(file.isEmpty() ? 0644 : 0640));
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        const Life user = live(home, true);
        QVERIFY(user.finished);
        QCOMPARE(user.lines, QStringList());
    }

    // The store's own output reads back whole, with nothing to say about it.
    const QByteArray first = contents(path);
    const Life again = live(home, false);
    QVERIFY(again.finished);
    QCOMPARE(again.lines, QStringList());
    QCOMPARE(contents(path), first);
}

void SettingsFaultsTest::aSecondUsersAttack_data() {
    QTest::addColumn<QString>("attack");
    QTest::addColumn<uint>("runner"); // who runs the program: root (with the user's folder, as
                                      // sudo leaves it) or the second user
    QTest::addColumn<QStringList>("lines"); // %1 the settings file, %F its folder

    const QString notFollowed = "%1 is a symbolic link that belongs to nobody, and is not followed";
    const QStringList refused{"tessavine: %1: cannot read settings (" + notFollowed +
                                  "); using the defaults, and the file will not be overwritten",
                              "tessavine: %1: cannot save settings: " + notFollowed +
                                  "; the file was left as it is"};
    for (const uint runner : {0u, uint(kVictim)}) {
        const QString who = runner == 0 ? "root: " : "second user: ";
        QTest::newRow(qPrintable(who + "a link to nowhere in a private folder"))
            << "dangling link" << runner << refused;
        QTest::newRow(qPrintable(who + "a damaged file, links at the names it could be kept as"))
            << "links at the aside names" << runner
            << QStringList{"tessavine: %1: damaged at line 4 (control character); kept it as "
                           "%1.corrupt-*, recovered 1 readable keys"};
        QTest::newRow(qPrintable(who + "a link to a private file with a damaged line"))
            << "link to a damaged private file" << runner << refused;
        QTest::newRow(qPrintable(who + "a link to a sound file with comments"))
            << "link to a sound private file" << runner << refused;
    }
    const QString folderRefused =
        "%F is a symbolic link that belongs to nobody, and is not followed";
    QTest::newRow("root: the folder it makes swapped for a link to a private file")
        << "folder swapped as it is made" << 0u
        << QStringList{"tessavine: %1: cannot save settings: cannot open %F: Not a directory"};
    QTest::newRow("root: a link at the folder's name, into a private folder")
        << "link at the folder" << 0u
        << QStringList{"tessavine: %1: cannot read settings (" + folderRefused +
                           "); using the defaults, and the file will not be overwritten",
                       "tessavine: %1: cannot save settings: " + folderRefused};
}

// What one user plants in a folder the program saves into never reaches the files of the user who
// runs it: no file is made, read, changed or given away through a link the attacker owns.
void SettingsFaultsTest::aSecondUsersAttack() {
    QFETCH(QString, attack);
    QFETCH(uint, runner);
    QFETCH(QStringList, lines);
    if (::geteuid() != 0) {
        QSKIP("needs root: the attacks are made as one user (nobody) against root or a second "
              "user");
    }
    QTemporaryDir base;
    QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString home = base.path() + "/home";
    const QString folder = home + "/Tessavine";
    const QString path = folder + "/Tessavine.conf";
    const QString secret = base.path() + "/private"; // the runner's own, for the runner only
    const uid_t owner = uid_t(runner);
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(secret));
    const QByteArray homeName = QFile::encodeName(home);
    const QByteArray folderName = QFile::encodeName(folder);
    QCOMPARE(::chown(QFile::encodeName(secret).constData(), owner, owner), 0);
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    if (attack != "link at the folder" && attack != "folder swapped as it is made") {
        QVERIFY(QDir().mkpath(folder));
    }
    if (runner == 0) {
        // The attacker is the user whose folder root saves into.
        QCOMPARE(::chown(homeName.constData(), kAttacker, kAttacker), 0);
        if (QFileInfo::exists(folder)) {
            QCOMPARE(::chown(folderName.constData(), kAttacker, kAttacker), 0);
        }
    } else {
        // The second user's settings folder, which the attacker's group may write.
        QCOMPARE(::chown(homeName.constData(), owner, owner), 0);
        QCOMPARE(::chown(folderName.constData(), owner, kAttacker), 0);
        QCOMPARE(::chmod(folderName.constData(), 0770), 0);
    }

    const QByteArray damaged =
        "[Shape1]\nMainLeft=990\n[Shape2]\nMainLeft=\x01* * * * * root /bin/sh -c id\n";
    const QByteArray privateFile = "[Other]\npassword=hunter2\ngarbled\n";
    const QByteArray soundFile = "; kept by hand\n[Section]\nkey=1\n";
    if (attack == "dangling link") {
        QVERIFY(plant(secret + "/made.sh", path));
    } else if (attack == "links at the aside names") {
        QVERIFY(putFile(path, damaged, kAttacker, 0644));
        // Every name the file could be kept as in the next 20 seconds, the second user's file
        // behind each.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int second = -1; second <= 20; ++second) {
            const QString stamp = now.addSecs(second).toString("yyyyMMdd'T'HHmmss'Z'");
            for (const char* suffix : {"", "-2", "-3", "-4"}) {
                QVERIFY(plant(secret + "/authorized_keys", path + ".corrupt-" + stamp + suffix));
            }
        }
    } else if (attack == "link to a damaged private file") {
        QVERIFY(putFile(secret + "/private.conf", privateFile, owner, 0600));
        QVERIFY(plant(secret + "/private.conf", path));
    } else if (attack == "link to a sound private file") {
        QVERIFY(putFile(secret + "/own.ini", soundFile, owner, 0600));
        QVERIFY(plant(secret + "/own.ini", path));
    } else if (attack == "link at the folder") {
        QVERIFY(plant(secret, folder));
    }
    QProcessEnvironment swap;
    if (attack == "folder swapped as it is made") {
        QVERIFY(putFile(secret + "/private.conf", privateFile, owner, 0600));
        swap.insert("LD_PRELOAD", TESSAVINE_FOLDER_SWAP_SHIM);
        swap.insert("TESSAVINE_SWAP_TARGET", secret + "/private.conf");
        swap.insert("TESSAVINE_SWAP_OWNER", QString::number(kAttacker));
    }
    const QStringList before = snapshot(secret);

    const Life life = live(home,
                           runner == 0 ? QStringList{"--life"}
                                       : QStringList{"--life-as", QString::number(runner)},
                           {{"LANG", "C.UTF-8"}}, swap);
    QVERIFY2(life.finished, "the store did not finish within 15 s of its own time");
    QCOMPARE(life.exitCode, 0);
    QVERIFY2(life.lines.size() == lines.size(), qPrintable(life.lines.join('\n')));
    for (int i = 0; i < lines.size(); ++i) {
        const QString expected = QString(lines[i]).replace("%F", folder);
        QVERIFY2(linePattern(expected, path).match(life.lines[i]).hasMatch(),
                 qPrintable(life.lines[i]));
    }

    // Nothing of the runner's was made, changed, read or given away.
    QCOMPARE(snapshot(secret), before);
    if (attack == "link at the folder" || attack == "folder swapped as it is made") {
        QVERIFY(QFileInfo(folder).isSymLink());
        return;
    }
    for (const QString& name :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        QVERIFY2(!contents(folder + '/' + name).contains("hunter2"), qPrintable(name));
    }
    if (attack != "links at the aside names") {
        QVERIFY(QFileInfo(path).isSymLink());
        return;
    }
    // The damaged file was moved aside under a name of its own, beside the links.
    QStringList kept;
    for (const QString& name :
         QDir(folder).entryList({"Tessavine.conf.corrupt-*"}, QDir::Files | QDir::System)) {
        if (!QFileInfo(folder + '/' + name).isSymLink()) {
            kept << name;
        }
    }
    QCOMPARE(kept.size(), 1);
    QCOMPARE(contents(folder + '/' + kept.first()), damaged);
    QVERIFY(fileKeys(contents(path)).contains("Shape1/MainLeft=990"));
}

// In whatever locale a life runs, the store says only its own lines, and text other than ASCII
// reaches the line and the file as the UTF-8 it was.
void SettingsFaultsTest::anyLocale_data() {
    QTest::addColumn<LocaleVariables>("locale");
    QTest::newRow("LC_ALL=C") << LocaleVariables{{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}};
    QTest::newRow("LANG=C") << LocaleVariables{{"LANG", "C"}};
    QTest::newRow("LC_CTYPE=POSIX") << LocaleVariables{{"LC_CTYPE", "POSIX"}};
    QTest::newRow("no locale variables") << LocaleVariables{};
    QTest::newRow("a locale this machine lacks") << LocaleVariables{{"LANG", "xx_XX.ISO-8859-1"}};
    QTest::newRow("LC_ALL=C.UTF-8") << LocaleVariables{{"LC_ALL", "C.UTF-8"}};
}

void SettingsFaultsTest::anyLocale() {
    QFETCH(LocaleVariables, locale);
    QTemporaryDir home;
    const QString folder = home.path() + "/Tessavine";
    const QString path = folder + "/Tessavine.conf";
    QVERIFY(QDir().mkpath(folder));
    const QByteArray file =
        "[Config]\nFontName=Schrift \xC3\xBC \xE2\x82\xAC\nFontSize=gro\xC3\x9F\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(file), file.size());
    }
    const Life life = live(home.path(), {"--life"}, locale);
    QVERIFY(life.finished);
    QCOMPARE(life.exitCode, 0);
    QCOMPARE(life.lines, QStringList{"tessavine: " + path +
                                     QString::fromUtf8(": [Config] FontSize: unusable value "
                                                       "\"gro\xC3\x9F\", using 8")});
    const QByteArray saved = contents(path);
    QVERIFY2(saved.contains("FontName=Schrift \xC3\xBC \xE2\x82\xAC\n"), saved.constData());
}

int main(int argc, char** argv) {
    // As the program does, before the application object.
    useUtf8Locale();
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--life") == 0) {
        return lifeChild(false);
    }
    if (argc == 2 && std::strcmp(argv[1], "--life-as-nobody") == 0) {
        return lifeChild(true);
    }
    if (argc == 3 && std::strcmp(argv[1], "--life-as") == 0) {
        return lifeChild(false, uid_t(std::strtoul(argv[2], nullptr, 10)));
    }
    SettingsFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_faults_test.moc"
