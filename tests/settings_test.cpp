// SPDX-License-Identifier: MIT
// The settings store on real files: text forms, bad values, damaged files, failed saves and two
// instances sharing one file.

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
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A private XDG_CONFIG_HOME for one test case.
struct ConfigHome {
    // Removes the folder and its contents when the test case ends.
    QTemporaryDir dir;
    // Sets the variable for the whole process and does not put it back, so the newest ConfigHome
    // decides. Stores made afterwards and child processes started afterwards see it, so it must
    // come first in a test.
    ConfigHome() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    QString folder() const { return dir.path() + "/Tessavine"; }
    QString file() const { return folder() + "/Tessavine.conf"; }
    // Replaces the whole file. A failing QVERIFY returns from put() alone: the case is marked as
    // failed but its body runs on.
    void put(const QByteArray& bytes) const {
        QDir().mkpath(folder());
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// A literal with its NUL bytes.
template <std::size_t N> QByteArray bytes(const char (&text)[N]) {
    // N counts the NUL that ends a literal, and the explicit length carries those inside: for
    // "a\0b" N is 4 and the array holds 3 bytes.
    return QByteArray(text, N - 1);
}

// Gives an empty array for a missing file, so a comparison with an expected text fails instead of
// stopping the test.
QByteArray contents(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

// Everything written to fd 2 while it lives. A pipe, not a file, so that a file size limit set by
// a test does not stop the line being caught.
class StderrCapture {
  public:
    // The flush sends text that is already buffered to the real stderr, so it is not counted as
    // the test's own. If no pipe can be made, saved_ stays -1 and the object captures nothing.
    // Nothing reads the pipe until lines(), so the output of a test has to fit in its buffer.
    StderrCapture() {
        std::fflush(stderr);
        if (::pipe(pipe_) == 0) {
            ::fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
            saved_ = ::dup(2);
            ::dup2(pipe_[1], 2);
        }
    }
    // Stderr must be given back before the object goes, or later messages of the test run would be
    // written into a pipe without a reader. finish() closes the write end, which leaves the read
    // end for here.
    ~StderrCapture() {
        finish();
        ::close(pipe_[0]);
    }
    // Ends the capture as well: what is written to stderr after the first call goes to the real
    // one. The text is kept, so further calls return the same lines.
    QStringList lines() {
        finish();
        char buf[4096];
        // Stops at 0, the end of the pipe, or at -1, which the non-blocking read end gives when
        // another process still holds the write end and nothing is waiting.
        for (ssize_t n; (n = ::read(pipe_[0], buf, sizeof buf)) > 0;) {
            text_.append(buf, n);
        }
        QString text = QString::fromUtf8(text_);
        if (text.endsWith('\n')) {
            text.chop(1);
        }
        // An empty text gives an empty list and not a list with one empty line, so isEmpty() means
        // that nothing was said.
        return text.isEmpty() ? QStringList() : text.split('\n');
    }

  private:
    void finish() {
        // saved_ also serves as the mark that the capture is running, so a second call, from the
        // destructor after lines(), does nothing.
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            ::close(pipe_[1]);
            saved_ = -1;
        }
    }
    int pipe_[2] = {-1, -1};
    // A copy of the real stderr while the capture runs, otherwise -1.
    int saved_ = -1;
    QByteArray text_;
};

// The file's key=value lines as "section/key" -> raw value text, read without QSettings.
QMap<QString, QString> rawValues(const QByteArray& bytes) {
    // A key that occurs twice is held once with its last value, so size() counts distinct keys.
    // Tests use that number to show that nothing was added or lost.
    QMap<QString, QString> values;
    QString section;
    for (QString line : QString::fromUtf8(bytes).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
        } else if (const auto eq = line.indexOf('='); eq > 0) {
            // Trimmed before the percent escapes are resolved: "FontBold%20" becomes "FontBold "
            // and keeps the blank that belongs to the key.
            const QString key = QUrl::fromPercentEncoding(line.left(eq).trimmed().toUtf8());
            // Quotes and backslash escapes stay as the file has them; only blanks around the value
            // go.
            values[section + '/' + key] = line.mid(eq + 1).trimmed();
        }
    }
    return values;
}

QString rowKey(const KeyRow& row) {
    // The length is given with the pointer, so the table's texts need no NUL at their end.
    return QString::fromUtf8(row.section.data(), row.section.size()) + '/' +
           QString::fromUtf8(row.key.data(), row.key.size());
}

std::string s(const QString& text) {
    return text.toStdString();
}

QStringList asideFiles(const ConfigHome& home) {
    // Sorted by name, so the order does not depend on the file system.
    return QDir(home.folder()).entryList({"Tessavine.conf.corrupt-*"}, QDir::Files, QDir::Name);
}

// The writer half of two-instance tests, run as a child process of this binary: opens its store,
// says "ready", waits for "go", writes the 22 strip rows (base + row number), "Color/1" = base and
// "Config/FontName" = "Child", saves and says "done".
int writerChild(float base) {
    // The store is made before "ready" is said, so the parent knows that both instances exist
    // before either one saves.
    SettingsStore store;
    // std::endl flushes; without it the word could sit in the buffer of a pipe while the parent
    // waits for it.
    std::cout << "ready" << std::endl;
    std::string go;
    // Holds the child here until the parent writes "go", which is how the test decides who saves
    // first.
    std::getline(std::cin, go);
    for (const KeyRow& row : stripRows()) {
        writePosition(store, row, base + float(row.number));
    }
    // "Color/2" is left out on purpose of the check: the parent writes it alone, and it must
    // survive the child's save.
    writeColour(store, keyRow(23), std::int32_t(base));
    writeFontName(store, keyRow(27), "Child");
    const bool ok = store.save();
    std::cout << "done" << std::endl;
    // The parent checks the exit code, so a save that fails in the child fails the test.
    return ok ? 0 : 1;
}

// Saves the 22 strip rows over and over, each save with one value for all rows (base + round),
// and says "saved <value>" after each, until killed.
int saveLoopChild(float base) {
    // Never returns. A store of its own for each round makes it open the file anew, as a fresh
    // start of the program would.
    for (int round = 1;; ++round) {
        SettingsStore store;
        for (const KeyRow& row : stripRows()) {
            // One value for the 22 rows makes a file mixed from two saves visible at once.
            writePosition(store, row, base + float(round));
        }
        if (store.save()) {
            // Said after save() has returned and flushed at once, so the file can be ahead of the
            // last line the parent reads, but not behind it.
            std::cout << "saved " << positionText(base + float(round)) << std::endl;
        }
    }
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void filePathFollowsConfigHome();
    void configHomeByTheXdgRules_data();
    void configHomeByTheXdgRules();
    void emptyStoreGivesDesignTexts();
    void writtenRowsRoundTripThroughFile();
    void trailingSpaceKeyIsItsOwnKey();

    void positionText_data();
    void positionText();
    void positionTextReadsBack();
    void parsePosition_data();
    void parsePosition();
    void colour_data();
    void colour();
    void fontSizeText_data();
    void fontSizeText();
    void parseFontSize_data();
    void parseFontSize();
    void parseFontBold_data();
    void parseFontBold();
    void fontName_data();
    void fontName();

    void badTextFallsBack_data();
    void badTextFallsBack();
    void goodTextReadsQuietly_data();
    void goodTextReadsQuietly();

    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void secondDamageInSameSecondGetsItsOwnName();
    void newFileAfterDamageTakesItsMode_data();
    void newFileAfterDamageTakesItsMode();
    void ownLinksAreFollowed_data();
    void ownLinksAreFollowed();
    void damagedFileBehindOwnLinkIsCopiedAside();
    void hugeFileBehindOwnLinkStaysAsItIs();
    void immutableFileIsSaidToBeOne();
    void soundFileIsLeftAlone_data();
    void soundFileIsLeftAlone();
    void fileWrittenByQSettingsIsSound();
    void plainStringsAsQSettingsWritesThem_data();
    void plainStringsAsQSettingsWritesThem();
    void randomFilesAsQSettingsWritesThem();

    void unknownKeysSurviveSave();
    void saveOfWhatTheFileHoldsWritesNothing_data();
    void saveOfWhatTheFileHoldsWritesNothing();
    void foreignSpellingsSurviveSave_data();
    void foreignSpellingsSurviveSave();
    void keysAreAddedWhereTheyBelong_data();
    void keysAreAddedWhereTheyBelong();
    void saveFailsWhenFolderIsAFile();
    void namesWithTerminalControlsStayOnOneLine();
    void saveFailsWhenWriteIsRefused_data();
    void saveFailsWhenWriteIsRefused();
    void twoInstances_data();
    void twoInstances();
    void killDuringSaveLeavesWholeFile();
    void ownerlessLockDoesNotStallSave();
};

void SettingsTest::filePathFollowsConfigHome() {
    ConfigHome first;
    // A temporary store is enough: the path is known without reading or writing a file.
    QCOMPARE(SettingsStore().filePath(), s(first.file()));
    // The file QSettings itself names for the organization and application; its IniFormat would
    // say Tessavine.ini, the native format on this platform is the same INI text in a .conf file.
    QCOMPARE(QSettings("Tessavine", "Tessavine").fileName(), first.file());

    // QSettings keeps its user path for the process; the store must not.
    ConfigHome second;
    {
        SettingsStore store;
        QCOMPARE(store.filePath(), s(second.file()));
        store.write("Tessavine", "Shape1", "MainLeft", "7");
        QVERIFY(store.save());
    }
    QCOMPARE(rawValues(contents(second.file())).value("Shape1/MainLeft"), "7");
    // Neither asking for the paths nor the save in the second home may have created a file in the
    // first.
    QVERIFY(!QFile::exists(first.file()));
}

// XDG_CONFIG_HOME counts only as an absolute path; a relative one is ignored, and said to be,
// once. A name that is not UTF-8 is refused in one line, and nothing is written anywhere.
void SettingsTest::configHomeByTheXdgRules_data() {
    QTest::addColumn<QByteArray>("xdg");  // %T the test's folder; unset when null
    QTest::addColumn<QByteArray>("home"); // %T the test's folder
    QTest::addColumn<QString>("file");    // from the test's folder, "" for none
    QTest::addColumn<QStringList>("lines");
    const QString relative = "tessavine: XDG_CONFIG_HOME \"%1\" is not an absolute path and is "
                             "ignored; the settings are kept under ~/.config";
    const QString notUtf8 = "tessavine: %1 \"%2\" is not valid UTF-8 text; the settings are "
                            "neither read nor saved";
    QTest::newRow("absolute") << QByteArray("%T/conf") << QByteArray("%T/home")
                              << "conf/Tessavine/Tessavine.conf" << QStringList{};
    QTest::newRow("unset") << QByteArray() << QByteArray("%T/home")
                           << "home/.config/Tessavine/Tessavine.conf" << QStringList{};
    QTest::newRow("empty") << QByteArray("") << QByteArray("%T/home")
                           << "home/.config/Tessavine/Tessavine.conf" << QStringList{};
    QTest::newRow("relative") << QByteArray("conf-relative") << QByteArray("%T/home")
                              << "home/.config/Tessavine/Tessavine.conf"
                              << QStringList{relative.arg("conf-relative")};
    QTest::newRow("relative, with a dot")
        << QByteArray("./conf-dot") << QByteArray("%T/home")
        << "home/.config/Tessavine/Tessavine.conf" << QStringList{relative.arg("./conf-dot")};
    QTest::newRow("not UTF-8") << QByteArray("%T/caf\xE9") << QByteArray("%T/home") << ""
                               << QStringList{notUtf8.arg("XDG_CONFIG_HOME", "%T/caf\\xe9"),
                                              "tessavine: settings: not saved: XDG_CONFIG_HOME "
                                              "is not valid UTF-8 text"};
    QTest::newRow("home not UTF-8") << QByteArray() << QByteArray("%T/h\xFFme") << ""
                                    << QStringList{notUtf8.arg("HOME", "%T/h\\xffme"),
                                                   "tessavine: settings: not saved: HOME is not "
                                                   "valid UTF-8 text"};
}

void SettingsTest::configHomeByTheXdgRules() {
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QByteArray t = QFile::encodeName(dir.path());
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    if (xdg.isNull()) {
        ::unsetenv("XDG_CONFIG_HOME");
    } else {
        ::setenv("XDG_CONFIG_HOME", QByteArray(xdg).replace("%T", t).constData(), 1);
    }
    ::setenv("HOME", QByteArray(home).replace("%T", t).constData(), 1);
    StderrCapture err;
    bool saved = false;
    std::string path;
    for (int run = 0; run < 2; ++run) {
        SettingsStore store;
        path = store.filePath();
        store.write("Tessavine", "Shape1", "MainLeft", "7");
        saved = store.save();
    }
    QVERIFY(QDir::setCurrent(savedFolder));
    qputenv("XDG_CONFIG_HOME", savedXdg);
    qputenv("HOME", savedHome);

    QStringList expected;
    for (const QString& line : lines) {
        expected << QString(line).replace("%T", dir.path());
    }
    if (file.isEmpty()) {
        // Each store's save says it could not save; the line about the name only once.
        expected << expected.last();
        QCOMPARE(err.lines(), expected);
        QVERIFY(!saved);
        QCOMPARE(path, std::string());
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
        return;
    }
    QCOMPARE(err.lines(), expected);
    QVERIFY(saved);
    QCOMPARE(QString::fromStdString(path), dir.path() + '/' + file);
    QCOMPARE(rawValues(contents(dir.path() + '/' + file)).value("Shape1/MainLeft"), "7");
    QVERIFY(!QFileInfo::exists(dir.path() + "/conf-relative"));
    QVERIFY(!QFileInfo::exists(dir.path() + "/conf-dot"));
}

void SettingsTest::emptyStoreGivesDesignTexts() {
    ConfigHome home;
    const char* expected[27] = {"1800", "2160",     "2520",        "130",  "1440", "1000",  "710",
                                "420",  "1320",     "2880",        "1335", "1335", "2895",  "2895",
                                "105",  "390",      "680",         "960",  "1410", "1770",  "2130",
                                "2490", "16711680", "-2147483643", "8",    "8",    "Tahoma"};
    StderrCapture err;
    {
        SettingsStore store;
        for (const KeyRow& row : kKeyTable) {
            SettingDefault def;
            switch (row.form) {
            case TextForm::Position:
                def = row.design.position;
                break;
            case TextForm::Colour:
                def = row.design.colour;
                break;
            case TextForm::FontSize:
            case TextForm::FontBold:
                def = row.design.number;
                break;
            case TextForm::FontName:
                def = std::string(row.design.text);
                break;
            }
            QCOMPARE(store.read("Tessavine", row.section, row.key, def),
                     std::string(expected[row.number - 1]));
        }
        QCOMPARE(readPosition(store, keyRow(4), 130), 130.0f);
        QCOMPARE(readColour(store, keyRow(24), -2147483643), -2147483643);
        QCOMPARE(readFontSize(store, keyRow(25), 8), 8.0);
        QCOMPARE(readFontBold(store, keyRow(26), 8), true);
        QCOMPARE(readFontName(store, keyRow(27), "Tahoma"), "Tahoma");
    }
    QVERIFY(err.lines().isEmpty());
    QVERIFY2(!QFile::exists(home.folder()), "reading must not create anything");
}

void SettingsTest::writtenRowsRoundTripThroughFile() {
    ConfigHome home;
    {
        SettingsStore store;
        for (const KeyRow& row : stripRows()) {
            // Writes the 22 design values first; the writes below replace two of them, and the
            // last write to a key must win.
            writePosition(store, row, row.design.position);
        }
        writePosition(store, keyRow(4), -210);
        writePosition(store, keyRow(15), 12.5f);
        writeColour(store, keyRow(23), 16711680);
        writeColour(store, keyRow(24), -2147483643);
        writeFontName(store, keyRow(27), "Serif");
        writeFontSize(store, keyRow(25), 8.25);
        QVERIFY(store.save());
    }
    const auto raw = rawValues(contents(home.file()));
    QCOMPARE(raw.value("ImageToolbar/MainLeft1"), "1800");
    QCOMPARE(raw.value("ImageToolbar/MainLeft4"), "-210");
    QCOMPARE(raw.value("Shape5/MainLeft0"), "12.5");
    QCOMPARE(raw.value("Shape5/MainLeft7"), "2490");
    QCOMPARE(raw.value("Line8X2/MainLeft"), "2895");
    QCOMPARE(raw.value("Color/1"), "16711680");
    QCOMPARE(raw.value("Color/2"), "-2147483643");
    QCOMPARE(raw.value("Config/FontName"), "Serif");
    QCOMPARE(raw.value("Config/FontSize"), "8.25");
    QVERIFY(!raw.contains("Config/FontBold "));
    // 22 strip rows, two colours, font name and font size. The bold key was not written, so it
    // must not appear with its default.
    QCOMPARE(raw.size(), 26);

    SettingsStore again;
    // The defaults passed here differ from the saved values, so a key that was not found would
    // show: row 14 must give 2895 and not 0.
    QCOMPARE(readPosition(again, keyRow(4), 130), -210.0f);
    QCOMPARE(readPosition(again, keyRow(15), 105), 12.5f);
    QCOMPARE(readPosition(again, keyRow(14), 0), 2895.0f);
    QCOMPARE(readColour(again, keyRow(24), 0), -2147483643);
    QCOMPARE(readFontSize(again, keyRow(25), 8), 8.25);
    QCOMPARE(readFontName(again, keyRow(27), "Tahoma"), "Serif");
}

void SettingsTest::trailingSpaceKeyIsItsOwnKey() {
    ConfigHome home;
    {
        SettingsStore store;
        // Writes the key without the blank. It is a stranger to the program, whose own key ends in
        // one.
        store.write("Tessavine", "Config", "FontBold", "0");
        QVERIFY(store.save());
    }
    QVERIFY(contents(home.file()).contains("FontBold=0"));
    {
        SettingsStore store;
        // The default comes back although a very similar key is stored, so names are compared with
        // their blanks.
        QCOMPARE(store.read("Tessavine", "Config", "FontBold ", std::int16_t{8}), "8");
        QCOMPARE(readFontBold(store, keyRow(26), 8), true);
        store.write("Tessavine", "Config", "FontBold ", "0");
        QVERIFY(store.save());
    }
    const QByteArray bytes = contents(home.file());
    // The blank is written as %20, because a bare blank before the equals sign would be trimmed
    // away on reading. Both keys have to stand side by side.
    QVERIFY(bytes.contains("FontBold%20=0"));
    QVERIFY(bytes.contains("FontBold=0"));
    SettingsStore store;
    QCOMPARE(readFontBold(store, keyRow(26), 8), false);
}

void SettingsTest::positionText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1800.0f << "1800";
    QTest::newRow("negative whole") << -210.0f << "-210";
    QTest::newRow("zero") << 0.0f << "0";
    // The sign of zero is dropped, which is why positionTextReadsBack() makes an exception for
    // zero.
    QTest::newRow("negative zero") << -0.0f << "0";
    QTest::newRow("half") << 12.5f << "12.5";
    QTest::newRow("tenth") << 0.1f << "0.1";
    QTest::newRow("negative fraction") << -7.25f << "-7.25";
    QTest::newRow("large whole, no exponent") << 1e7f << "10000000";
    // The nearest float to 3e12 is not a round number, and its text is written out in full instead
    // of with an exponent.
    QTest::newRow("huge, no exponent") << 3e12f << "3000000053248"; // its exact value
    QTest::newRow("tiny, no exponent") << 1.5e-5f << "0.000015";
}

void SettingsTest::positionText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    // The leading :: is needed: inside the class the bare name means this test slot and not the
    // function under test.
    QCOMPARE(QString::fromStdString(::positionText(value)), text);
}

void SettingsTest::positionTextReadsBack() {
    // Every text we write must read back as the very same float.
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < 20000; ++i) {
        // Gives values from -1,000,000 up to 1,000,000. Rounding to float can land exactly on the
        // upper end, which parsePosition() still accepts.
        const float value = float(random->bounded(2e6) - 1e6);
        const std::string text = ::positionText(value);
        // Written text stays in plain decimals, although the parser would accept an exponent.
        QVERIFY2(text.find_first_of("eE") == std::string::npos, text.c_str());
        const auto back = ::parsePosition(text);
        QVERIFY2(back.has_value(), text.c_str());
        // Compares the bytes, so an error in the last bit counts. Zero is let through because -0
        // is written as "0" and comes back with the other sign.
        QVERIFY2(std::memcmp(&*back, &value, sizeof value) == 0 || value == 0, text.c_str());
    }
}

// For rows marked as not valid the value column is not looked at. The rows pin down the accepted
// form: blanks around, a sign, one point or comma, an optional whole exponent, and a size of at
// most 1,000,000.
void SettingsTest::parsePosition_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<float>("value");
    QTest::newRow("whole") << "1800" << true << 1800.0f;
    QTest::newRow("negative") << "-210" << true << -210.0f;
    QTest::newRow("blanks around") << " \t130 " << true << 130.0f;
    QTest::newRow("point") << "12.5" << true << 12.5f;
    QTest::newRow("comma") << "12,5" << true << 12.5f;
    // Digits are not required after the separator.
    QTest::newRow("trailing separator") << "12." << true << 12.0f;
    // The limit itself is allowed on both sides; 1000001, which a float still holds exactly, is
    // the first whole number refused.
    QTest::newRow("limit") << "1000000" << true << 1e6f;
    QTest::newRow("negative limit") << "-1000000" << true << -1e6f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("blank") << "   " << false << 0.0f;
    QTest::newRow("word") << "abc" << false << 0.0f;
    QTest::newRow("unit") << "12px" << false << 0.0f;
    QTest::newRow("nan") << "nan" << false << 0.0f;
    QTest::newRow("inf") << "inf" << false << 0.0f;
    QTest::newRow("negative inf") << "-inf" << false << 0.0f;
    QTest::newRow("beyond limit") << "1000001" << false << 0.0f;
    QTest::newRow("far beyond") << "-99999999999999999999999999999999999999999999" << false << 0.0f;
    // Sixty nines are more than a float can hold, so the overflow must end in a refusal and not in
    // infinity.
    QTest::newRow("beyond float range") << QString(60, '9') << false << 0.0f;
    QTest::newRow("exponent") << "-2.1e2" << true << -210.0f;
    QTest::newRow("capital exponent") << "1.8E3" << true << 1800.0f;
    QTest::newRow("exponent, no separator") << "1e3" << true << 1000.0f;
    QTest::newRow("signed exponents") << "12.5e+1" << true << 125.0f;
    // The size is judged after the exponent is applied: 1250e-1 is 125, while 1.1e6 is 1,100,000
    // and refused.
    QTest::newRow("negative exponent") << "1250e-1" << true << 125.0f;
    QTest::newRow("comma and exponent") << "2,1e2" << true << 210.0f;
    QTest::newRow("exponent beyond limit") << "1.1e6" << false << 0.0f;
    QTest::newRow("exponent beyond float range") << "1e39" << false << 0.0f;
    QTest::newRow("exponent without digits") << "1e" << false << 0.0f;
    QTest::newRow("exponent only") << "e3" << false << 0.0f;
    QTest::newRow("two exponents") << "1e2e3" << false << 0.0f;
    QTest::newRow("fractional exponent") << "1e1.5" << false << 0.0f;
    // Hexadecimal is refused with and without an exponent, though general number parsers may
    // accept it.
    QTest::newRow("hex float") << "0x1p3" << false << 0.0f;
    QTest::newRow("exponent nan") << "1enan" << false << 0.0f;
    QTest::newRow("two separators") << "1.2,3" << false << 0.0f;
    QTest::newRow("hex") << "0x10" << false << 0.0f;
    QTest::newRow("inner blank") << "1 000" << false << 0.0f;
    QTest::newRow("only sign") << "-" << false << 0.0f;
}

void SettingsTest::parsePosition() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(float, value);
    const auto parsed = ::parsePosition(s(text));
    QCOMPARE(parsed.has_value(), valid);
    // An empty result must not be dereferenced, so the value is compared for valid rows alone.
    if (valid) {
        QCOMPARE(*parsed, value);
    }
}

// A colour is 32 bits, accepted as a signed or an unsigned number and held as signed. The valid
// range therefore runs from -2147483648 to 4294967295.
void SettingsTest::colour_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("blue") << "16711680" << true << 16711680;
    QTest::newRow("system colour 5") << "-2147483643" << true << -2147483643;
    // 2147483653 - 4294967296 = -2147483643, so both spellings name the same 32 bits.
    QTest::newRow("unsigned system colour 5") << "2147483653" << true << -2147483643;
    QTest::newRow("all bits") << "4294967295" << true << -1;
    QTest::newRow("lowest") << "-2147483648" << true << std::numeric_limits<int>::min();
    QTest::newRow("blanks") << " 255 " << true << 255;
    QTest::newRow("too big") << "4294967296" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    // The value would be 1, but twelve digits are more than the form allows: the length is limited
    // as well as the size.
    QTest::newRow("many digits") << "000000000001" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("hex form") << "&H80000005&" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("word") << "blue" << false << 0;
}

void SettingsTest::colour() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const auto parsed = parseColour(s(text));
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
        // What colourText() writes must parse to the same value. An unsigned input may come back
        // in its signed spelling, so values are compared and not texts.
        QCOMPARE(parseColour(colourText(*parsed)), parsed);
    }
}

void SettingsTest::fontSizeText_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 8.0 << "8";
    QTest::newRow("quarter") << 8.25 << "8.25";
    QTest::newRow("half") << 10.5 << "10.5";
    QTest::newRow("four decimals") << 12.0001 << "12.0001";
    // At most four decimals are written: 8.123456 becomes 8.1235.
    QTest::newRow("rounded to four") << 8.123456 << "8.1235";
    // To four decimals this is 10.0000, and the zeros and the point are then dropped.
    QTest::newRow("rounds to whole") << 9.99999 << "10";
    QTest::newRow("large") << 1638.0 << "1638";
}

void SettingsTest::fontSizeText() {
    QFETCH(double, points);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(::fontSizeText(points)), text);
}

void SettingsTest::parseFontSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "8" << true << 8.0;
    QTest::newRow("point") << "8.25" << true << 8.25;
    QTest::newRow("comma") << "8,25" << true << 8.25;
    // Both ends of the range 1 to 1638 are valid, and the rows 0.5 and 1639 lie just outside it.
    QTest::newRow("smallest") << "1" << true << 1.0;
    QTest::newRow("largest") << "1638" << true << 1638.0;
    QTest::newRow("too small") << "0.5" << false << 0.0;
    QTest::newRow("zero") << "0" << false << 0.0;
    QTest::newRow("negative") << "-8" << false << 0.0;
    QTest::newRow("too large") << "1639" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("unit") << "8pt" << false << 0.0;
}

void SettingsTest::parseFontSize() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = ::parseFontSize(s(text));
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
    }
}

// Two forms are accepted: a number, which is true unless it is zero, and the words true and false
// in upper or lower case.
void SettingsTest::parseFontBold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("bold");
    QTest::newRow("default 8") << "8" << true << true;
    QTest::newRow("zero") << "0" << true << false;
    QTest::newRow("minus one") << "-1" << true << true;
    QTest::newRow("zero fraction") << "0.0" << true << false;
    // A half is not zero and so means bold; a parser that cut the fraction off would say the
    // opposite.
    QTest::newRow("comma fraction") << "0,5" << true << true;
    QTest::newRow("True") << "True" << true << true;
    QTest::newRow("false lower") << "false" << true << false;
    QTest::newRow("FALSE upper") << "FALSE" << true << false;
    // An empty text is neither true nor false, so the reader falls back to the default instead of
    // taking it for false.
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("yes") << "yes" << false << false;
    QTest::newRow("nan") << "nan" << false << false;
}

void SettingsTest::parseFontBold() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, bold);
    const auto parsed = ::parseFontBold(s(text));
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, bold);
    }
}

void SettingsTest::fontName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Tahoma" << true;
    QTest::newRow("with blanks") << "Serif Bold Condensed" << true;
    // This letter takes two bytes in UTF-8, so the name is 512 bytes long and still valid: the
    // limit of 256 counts characters.
    QTest::newRow("non-ASCII, 256 characters") << QString(256, QChar(0x00FC)) << true;
    QTest::newRow("257 characters") << QString(257, 'a') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("tab") << "Ta\thoma" << false;
    QTest::newRow("newline") << "Ta\nhoma" << false;
    QTest::newRow("delete") << "Ta\x7Fhoma" << false;
    // U+0085 is a control character outside ASCII, so a check of single bytes below 0x20 would
    // miss it.
    QTest::newRow("C1 control") << QString("Ta") + QChar(0x85) + "homa" << false;
}

void SettingsTest::fontName() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidFontName(s(text)), valid);
}

// Numbers in the first column are rows of the key table. The last column is the fallback as the
// message prints it, so bold shows "8" and not "true".
void SettingsTest::badTextFallsBack_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored"); // given to QSettings as a string
    QTest::addColumn<QString>("shown");  // as the stderr line quotes it
    QTest::addColumn<QString>("fallback");
    QTest::newRow("word") << 4 << "abc"
                          << "abc"
                          << "130";
    // A key that is present but empty is unusable and gets reported, unlike a key that is missing.
    QTest::newRow("empty") << 4 << ""
                           << ""
                           << "130";
    QTest::newRow("unit") << 5 << "12px"
                          << "12px"
                          << "1440";
    QTest::newRow("nan") << 9 << "nan"
                         << "nan"
                         << "1320";
    QTest::newRow("inf") << 11 << "inf"
                         << "inf"
                         << "1335";
    QTest::newRow("beyond 1e6 twips") << 15 << "1000001"
                                      << "1000001"
                                      << "105";
    QTest::newRow("colour word") << 23 << "blue"
                                 << "blue"
                                 << "16711680";
    QTest::newRow("colour too big") << 23 << "4294967296"
                                    << "4294967296"
                                    << "16711680";
    QTest::newRow("colour fraction") << 24 << "1.5"
                                     << "1.5"
                                     << "-2147483643";
    QTest::newRow("font too small") << 25 << "0.5"
                                    << "0.5"
                                    << "8";
    QTest::newRow("font too large") << 25 << "1639"
                                    << "1639"
                                    << "8";
    QTest::newRow("bold word") << 26 << "maybe"
                               << "maybe"
                               << "8";
    QTest::newRow("name empty") << 27 << ""
                                << ""
                                << "Tahoma";
    // The control byte is shown as the four characters \x01, so the message cannot disturb a
    // terminal.
    QTest::newRow("name with control") << 27 << "Ta\x01homa"
                                       << "Ta\\x01homa"
                                       << "Tahoma";
    // The quote and the line break are escaped in the message. A raw line break would split the
    // report into two lines, and the quote would seem to end the value.
    QTest::newRow("name with quote") << 27 << "Ta\"\nho"
                                     << "Ta\\\"\\nho"
                                     << "Tahoma";
    // A name of 300 characters is cut to its first 120 and three dots in the message.
    QTest::newRow("name too long") << 27 << QString(300, 'a') << QString(120, 'a') + "..."
                                   << "Tahoma";
}

void SettingsTest::badTextFallsBack() {
    QFETCH(int, row);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, fallback);
    ConfigHome home;
    const KeyRow& r = keyRow(row);
    {
        // QSettings creates the folder and writes the file when it is destroyed at the end of this
        // block, so the copy taken below sees the finished file.
        QSettings direct(home.file(), QSettings::IniFormat);
        direct.setValue(rowKey(r), stored);
        direct.setValue("Shape5/MainLeft3", "961"); // a sound neighbour
    }
    const QByteArray before = contents(home.file());

    StderrCapture err;
    {
        SettingsStore store;
        // The reader is chosen by the form of the row. Each must return the default passed in, not
        // a value derived from the bad text.
        switch (r.form) {
        case TextForm::Position:
            QCOMPARE(readPosition(store, r, r.design.position), r.design.position);
            break;
        case TextForm::Colour:
            QCOMPARE(readColour(store, r, r.design.colour), r.design.colour);
            break;
        case TextForm::FontSize:
            QCOMPARE(readFontSize(store, r, r.design.number), 8.0);
            break;
        case TextForm::FontBold:
            QCOMPARE(readFontBold(store, r, r.design.number), true);
            break;
        case TextForm::FontName:
            QCOMPARE(readFontName(store, r, r.design.text), "Tahoma");
            break;
        }
        // Row 18 is Shape5/MainLeft3 with the design value 960. Reading 961 shows that one bad
        // value does not spoil its neighbours.
        QCOMPARE(readPosition(store, keyRow(18), 960), 961.0f);
    }
    const QString expected =
        QString("tessavine: %1: [%2] %3: unusable value \"%4\", using %5")
            .arg(home.file(), QString::fromUtf8(r.section.data(), r.section.size()),
                 QString::fromUtf8(r.key.data(), r.key.size()), shown, fallback);
    // Exactly one line, which names the file, the section, the key, the bad text and what is used
    // in its place.
    QCOMPARE(err.lines(), QStringList{expected});
    // The bad text stays in the file: reading falls back but repairs nothing.
    QCOMPARE(contents(home.file()), before);
}

void SettingsTest::goodTextReadsQuietly_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("row");
    // A double holds the result of the numeric forms exactly; for bold it is zero or not zero.
    QTest::addColumn<double>("value");
    QTest::newRow("unquoted comma position")
        << QByteArray("[ImageToolbar]\nMainLeft4=12,5\n") << 4 << 12.5;
    QTest::newRow("negative position")
        << QByteArray("[ImageToolbar]\nMainLeft4=-210\n") << 4 << -210.0;
    QTest::newRow("exponent position")
        << QByteArray("[ImageToolbar]\nMainLeft4=-2.1e2\n") << 4 << -210.0;
    QTest::newRow("unsigned system colour")
        << QByteArray("[Color]\n2=2147483653\n") << 24 << -2147483643.0;
    QTest::newRow("comma font size") << QByteArray("[Config]\nFontSize=8,25\n") << 25 << 8.25;
    QTest::newRow("bold False") << QByteArray("[Config]\nFontBold%20=False\n") << 26 << 0.0;
    QTest::newRow("bold zero") << QByteArray("[Config]\nFontBold%20=0\n") << 26 << 0.0;
}

void SettingsTest::goodTextReadsQuietly() {
    QFETCH(QByteArray, file);
    QFETCH(int, row);
    QFETCH(double, value);
    ConfigHome home;
    home.put(file);
    StderrCapture err;
    SettingsStore store;
    const KeyRow& r = keyRow(row);
    switch (r.form) {
    case TextForm::Position:
        // The default 0 is not among the stored values, so a silent fallback would fail the
        // comparison.
        QCOMPARE(readPosition(store, r, 0), float(value));
        break;
    case TextForm::Colour:
        QCOMPARE(readColour(store, r, 0), std::int32_t(value));
        break;
    case TextForm::FontSize:
        QCOMPARE(readFontSize(store, r, 8), value);
        break;
    case TextForm::FontBold:
        // The default 8 means bold, while both stored texts mean not bold.
        QCOMPARE(readFontBold(store, r, 8), value != 0);
        break;
    case TextForm::FontName:
        QFAIL("no name rows here");
    }
    QVERIFY(err.lines().isEmpty());
}

void SettingsTest::damagedFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QStringList>("kept"); // "section/key=value" still read
    QTest::addColumn<QStringList>("lost"); // own keys on damaged lines, and what those lines hold
    QTest::addColumn<QByteArray>("fresh"); // the file saved afresh, Config/FontName written
    const QByteArray good = "[ImageToolbar]\nMainLeft1=1801\n";
    const QByteArray serif = "\n[Config]\nFontName=Serif\n";
    QTest::newRow("not UTF-8")
        << good + "MainLeft2=\xff\xfe\nMainLeft3=2521\n[Shape5]\nMainLeft3=961\n"
        << 3
        << QStringList{"ImageToolbar/MainLeft1=1801", "ImageToolbar/MainLeft3=2521",
                       "Shape5/MainLeft3=961"}
        << QStringList{"ImageToolbar/MainLeft2"}
        << good + "MainLeft2=2160\nMainLeft3=2521\n[Shape5]\nMainLeft3=961\n" + serif;
    QTest::newRow("NUL bytes") << good + bytes("MainLeft2=12\0\0\0 ; note\n[Color]\n1=255\n") << 3
                               << QStringList{"ImageToolbar/MainLeft1=1801", "Color/1=255"}
                               << QStringList{"ImageToolbar/MainLeft2"}
                               << good + "MainLeft2=2160 ; note\n[Color]\n1=255\n" + serif;
    QTest::newRow("control character, other lines odd")
        << "# mine\n" + good + "MainLeft3=\x01\n[Other] junk\nx=a;b\n\xe9t\xe9=1\n"
        << 4 << QStringList{"ImageToolbar/MainLeft1=1801", "Other/x=a"}
        << QStringList{"ImageToolbar/MainLeft3"}
        << "# mine\n" + good + "MainLeft3=2520\n[Other] junk\nx=a;b\n\xe9t\xe9=1\n" + serif;
    QTest::newRow("truncated in a quote")
        << good + "[Shape5]\nMainLeft3=961\nMainLeft4=\"96" << 5
        << QStringList{"ImageToolbar/MainLeft1=1801", "Shape5/MainLeft3=961"}
        << QStringList{"Shape5/MainLeft4"}
        << good + "[Shape5]\nMainLeft3=961\nMainLeft4=1410\n" + serif;
    // The reader runs the quoted value on to the end, so FontSize is no key of its own.
    QTest::newRow("unterminated quote")
        << QByteArray("[Config]\nFontName=\"Tah\nFontSize=10\n") << 2 << QStringList{}
        << QStringList{"Config/FontName", "Config/FontSize"}
        << QByteArray("[Config]\nFontName=Serif\n");
    QTest::newRow("line ends in a backslash")
        << QByteArray("[Shape1]\nMainLeft=abc\\\n5\n[Shape2]\nMainLeft=2881\n") << 2
        << QStringList{"Shape2/MainLeft=2881"} << QStringList{"Shape1/MainLeft", "Shape1/5"}
        << "[Shape1]\nMainLeft=1320\n[Shape2]\nMainLeft=2881\n" + serif;
    // Past the size limit: this program's own keys are recovered wherever they stand, and the
    // byte order mark does not make a file that was cut short look whole.
    const QByteArray fillerLine = "; " + QByteArray(59997, 'x') + "\n";
    const int fillerLines = int(IniFile::kMaxBytes / fillerLine.size()) + 2;
    const QByteArray foreign = "[Other]\nx=1\n";
    for (const QByteArray& bom : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        const qsizetype before = bom.size() + good.size() + foreign.size();
        QTest::newRow(bom.isEmpty() ? "larger than the limit" : "larger, after a byte order mark")
            << bom + good + foreign + fillerLine.repeated(fillerLines) +
                   "[Shape5]\nMainLeft3=961\nForeign=2\n"
            << 5 + int((qsizetype(IniFile::kMaxBytes) - before) / fillerLine.size())
            << QStringList{"ImageToolbar/MainLeft1=1801", "Shape5/MainLeft3=961"}
            << QStringList{"Other/x", "Shape5/Foreign"}
            << good + "\n[Shape5]\nMainLeft3=961\n" + serif;
    }
}

void SettingsTest::damagedFileIsKeptAside() {
    QFETCH(QByteArray, file);
    QFETCH(int, badLine);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, lost);
    QFETCH(QByteArray, fresh);
    ConfigHome home;
    home.put(file);

    StderrCapture err;
    {
        SettingsStore store;
        store.find("Tessavine", "Shape1", "MainLeft"); // the first read opens the file
        const QStringList lines = err.lines();
        QCOMPARE(lines.size(), 1);
        const QRegularExpression pattern(
            QString("^tessavine: %1: damaged at line %2 \\(.+\\); kept it as "
                    "(%1\\.corrupt-\\d{8}T\\d{6}Z-[0-9A-Za-z]{8}), recovered %3 readable keys$")
                .arg(QRegularExpression::escape(home.file()))
                .arg(badLine)
                .arg(kept.size()));
        const auto match = pattern.match(lines.first());
        QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
        QCOMPARE(asideFiles(home).size(), 1);
        QCOMPARE(home.folder() + '/' + asideFiles(home).first(), match.captured(1));
        QCOMPARE(contents(match.captured(1)), file);

        for (const QString& entry : kept) {
            const QString key = entry.section('=', 0, 0);
            const auto text =
                store.find("Tessavine", s(key.section('/', 0, 0)), s(key.section('/', 1)));
            QVERIFY2(text.has_value(), qPrintable(key));
            QCOMPARE(QString::fromStdString(*text), entry.section('=', 1));
        }
        for (const QString& key : lost) {
            QVERIFY(!store.find("Tessavine", s(key.section('/', 0, 0)), s(key.section('/', 1))));
        }
        writeFontName(store, keyRow(27), "Serif");
    }
    // The fresh file holds every line as it stood, but the damaged ones of the program's own
    // keys, which hold their defaults, and what was written since.
    QCOMPARE(contents(home.file()), fresh);

    // The fresh file is sound: opening it again moves nothing aside.
    SettingsStore again;
    QCOMPARE(asideFiles(home).size(), 1);
}

void SettingsTest::secondDamageInSameSecondGetsItsOwnName() {
    ConfigHome home;
    const QByteArray first = "[Shape1]\nMainLeft=1\n[Shape2]\nMainLeft=\xff one\n";
    const QByteArray second = "[Shape1]\nMainLeft=2\n[Shape2]\nMainLeft=\xff two\n";
    StderrCapture err;
    home.put(first);
    SettingsStore().find("Tessavine", "Shape1", "MainLeft");
    home.put(second);
    SettingsStore().find("Tessavine", "Shape1", "MainLeft");
    const QStringList aside = asideFiles(home);
    QCOMPARE(aside.size(), 2);
    QSet<QByteArray> kept;
    for (const QString& name : aside) {
        kept.insert(contents(home.folder() + '/' + name));
    }
    QCOMPARE(kept, (QSet<QByteArray>{first, second}));
    QCOMPARE(err.lines().size(), 2);
}

// The file made in a damaged one's place is the user's as that one was: its mode, and run as
// root its owner and group.
void SettingsTest::newFileAfterDamageTakesItsMode_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("for the group") << 0640;
    QTest::newRow("for everyone") << 0644;
}

void SettingsTest::newFileAfterDamageTakesItsMode() {
    QFETCH(int, mode);
    ConfigHome home;
    home.put("[Shape1]\nMainLeft=990\n[Shape2]\nMainLeft=\x01\n");
    const QByteArray name = QFile::encodeName(home.file());
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    }
    StderrCapture err;
    {
        SettingsStore store;
        QCOMPARE(store.find("Tessavine", "Shape1", "MainLeft"), std::optional<std::string>("990"));
    }
    QCOMPARE(err.lines().size(), 1);
    QCOMPARE(asideFiles(home).size(), 1);
    struct stat made {};
    QCOMPARE(::lstat(name.constData(), &made), 0);
    QVERIFY(S_ISREG(made.st_mode));
    QCOMPARE(made.st_mode & 07777, mode_t(mode));
    if (root) {
        QCOMPARE(made.st_uid, uid_t(65534));
        QCOMPARE(made.st_gid, gid_t(65534));
    }
    QCOMPARE(rawValues(contents(home.file())).value("Shape1/MainLeft"), "990");
}

// Links the user made, to files and folders of the user's (a settings file kept among dotfiles),
// are followed: the link stays, and the file it leads to is read and saved.
void SettingsTest::ownLinksAreFollowed_data() {
    QTest::addColumn<QString>("fileLink");   // the link at the file's place, "" for none
    QTest::addColumn<QString>("folderLink"); // the link at the folder's place, "" for none
    QTest::addColumn<QString>("real");       // the file read and saved, from the config home
    QTest::newRow("file, relative link") << "../dotfiles/tessavine.conf"
                                         << ""
                                         << "dotfiles/tessavine.conf";
    QTest::newRow("file, absolute link") << "%H/dotfiles/tessavine.conf"
                                         << ""
                                         << "dotfiles/tessavine.conf";
    QTest::newRow("file, a link to a link") << "../dotfiles/second"
                                            << ""
                                            << "dotfiles/tessavine.conf";
    QTest::newRow("folder, relative link") << ""
                                           << "dotfiles"
                                           << "dotfiles/Tessavine.conf";
    QTest::newRow("folder, absolute link") << ""
                                           << "%H/dotfiles"
                                           << "dotfiles/Tessavine.conf";
}

void SettingsTest::ownLinksAreFollowed() {
    QFETCH(QString, fileLink);
    QFETCH(QString, folderLink);
    QFETCH(QString, real);
    ConfigHome home;
    const QString h = home.dir.path();
    QVERIFY(QDir().mkpath(h + "/dotfiles"));
    const QString realFile = h + '/' + real;
    QFile f(realFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Other]\nx=1\n[Shape1]\nMainLeft=990\n");
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(realFile).constData(), 0600), 0);
    QString link;
    if (!fileLink.isEmpty()) {
        QVERIFY(QDir().mkpath(home.folder()));
        link = home.file();
        QVERIFY(QFile::link(QString(fileLink).replace("%H", h), link));
        if (fileLink.endsWith("second")) {
            QVERIFY(QFile::link("tessavine.conf", h + "/dotfiles/second"));
        }
    } else {
        link = home.folder();
        QVERIFY(QFile::link(QString(folderLink).replace("%H", h), link));
    }

    StderrCapture err;
    {
        SettingsStore store;
        QCOMPARE(store.find("Tessavine", "Shape1", "MainLeft"), std::optional<std::string>("990"));
        store.write("Tessavine", "Shape2", "MainLeft", "2000");
        QVERIFY(store.save());
    }
    QCOMPARE(err.lines(), QStringList());
    QVERIFY(QFileInfo(link).isSymLink());
    const auto raw = rawValues(contents(realFile));
    QCOMPARE(raw.value("Shape2/MainLeft"), "2000");
    QCOMPARE(raw.value("Other/x"), "1");
    QCOMPARE(QFileInfo(realFile).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
    QCOMPARE(QDir(h + "/dotfiles")
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)
                 .filter(".new-"),
             QStringList());
}

// A damaged file behind the user's own link: the link stays a link to it, a copy of the damaged
// bytes is kept beside the link, and every later save goes through the link.
void SettingsTest::damagedFileBehindOwnLinkIsCopiedAside() {
    ConfigHome home;
    const QString realFile = home.dir.path() + "/dotfiles/tessavine.conf";
    QVERIFY(QDir().mkpath(home.dir.path() + "/dotfiles"));
    QVERIFY(QDir().mkpath(home.folder()));
    const QByteArray damaged = "[Shape1]\nMainLeft=990\n[Shape2]\nMainLeft=\x01\n";
    QFile f(realFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(realFile).constData(), 0600), 0);
    QVERIFY(QFile::link("../dotfiles/tessavine.conf", home.file()));

    StderrCapture err;
    {
        SettingsStore store;
        QCOMPARE(store.find("Tessavine", "Shape1", "MainLeft"), std::optional<std::string>("990"));
    }
    const QStringList lines = err.lines();
    QCOMPARE(lines.size(), 1);
    const QRegularExpression pattern(
        QString("^tessavine: %1: damaged at line 4 \\(control character\\); kept a copy of it "
                "as (%1\\.corrupt-\\d{8}T\\d{6}Z-[0-9A-Za-z]{8}) \\(the link stays\\), "
                "recovered 1 readable keys$")
            .arg(QRegularExpression::escape(home.file())));
    const auto match = pattern.match(lines.first());
    QVERIFY2(match.hasMatch(), qPrintable(lines.first()));
    const QFileInfo copy(match.captured(1));
    QVERIFY(copy.isFile() && !copy.isSymLink());
    QCOMPARE(contents(copy.filePath()), damaged);
    QCOMPARE(copy.permissions() & 0x7777, QFileInfo(realFile).permissions() & 0x7777);
    QCOMPARE(asideFiles(home), QStringList{copy.fileName()});

    QVERIFY(QFileInfo(home.file()).isSymLink());
    QCOMPARE(contents(realFile), "[Shape1]\nMainLeft=990\n[Shape2]\nMainLeft=2880\n");
    {
        SettingsStore store;
        store.write("Tessavine", "Shape2", "MainLeft", "2000");
        QVERIFY(store.save());
    }
    QVERIFY(QFileInfo(home.file()).isSymLink());
    QCOMPARE(rawValues(contents(realFile)).value("Shape2/MainLeft"), "2000");
    QCOMPARE(asideFiles(home).size(), 1);
    QCOMPARE(err.lines(), lines);
}

// A copy never fills the disk: a damaged file behind a link, too large to copy, is not kept
// aside, is said not to be, and is left as it is, with its link.
void SettingsTest::hugeFileBehindOwnLinkStaysAsItIs() {
    ConfigHome home;
    const QString realFile = home.dir.path() + "/tessavine.conf";
    QVERIFY(QDir().mkpath(home.folder()));
    QFile f(realFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Shape1]\nMainLeft=990\n");
    QVERIFY(f.resize(qint64(IniFile::kMaxScan) + 1)); // sparse: no disk is used
    f.close();
    QVERIFY(QFile::link(realFile, home.file()));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(realFile).constData(), &before), 0);

    StderrCapture err;
    {
        SettingsStore store;
        QCOMPARE(store.find("Tessavine", "Shape1", "MainLeft"), std::optional<std::string>("990"));
        store.write("Tessavine", "Shape2", "MainLeft", "2000");
        QVERIFY(!store.save());
    }
    const QString why = QString("the file is too large to copy (%1 bytes)").arg(before.st_size);
    QCOMPARE(err.lines(),
             (QStringList{"tessavine: " + home.file() +
                              ": damaged at line 3 (file larger than 16777216 bytes); not kept "
                              "aside (" +
                              why +
                              "), so it stays as it is and nothing will be "
                              "saved; recovered 1 readable keys",
                          "tessavine: " + home.file() +
                              ": cannot save settings: it is damaged and was not kept aside (" +
                              why + "); the file was left as it is"}));
    QVERIFY(asideFiles(home).isEmpty());
    QVERIFY(QFileInfo(home.file()).isSymLink());
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(realFile).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A file nobody may change, root included, is said to be so, not to be read-only.
void SettingsTest::immutableFileIsSaidToBeOne() {
    ConfigHome home;
    const QByteArray old = "[Shape1]\nMainLeft=990\n";
    home.put(old);
    const QByteArray name = QFile::encodeName(home.file());
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    int flags = 0;
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    struct Unset {
        int fd;
        ~Unset() {
            int f = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &f) == 0) {
                f &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &f);
            }
            ::close(fd);
        }
    } unset{fd};
    if (!set) {
        QSKIP("needs root on a file system with the immutable attribute (chattr +i)");
    }
    StderrCapture err;
    {
        SettingsStore store;
        store.write("Tessavine", "Shape2", "MainLeft", "2000");
        QVERIFY(!store.save());
        QCOMPARE(store.failure(), "the file cannot be changed: its immutable attribute is set");
    }
    QCOMPARE(err.lines(), QStringList{"tessavine: " + home.file() +
                                      ": cannot save settings: the file cannot be changed: its "
                                      "immutable attribute is set"});
    QCOMPARE(contents(home.file()), old);
}

void SettingsTest::soundFileIsLeftAlone_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("escaped key, quoted value")
        << QByteArray("[Config]\nFontBold%20=0\nFontName=\"Serif, Bold\"\n") << "Config/FontName"
        << "Serif, Bold";
    QTest::newRow("comments, blanks, CRLF, BOM")
        << QByteArray("\xEF\xBB\xBF; note\r\n# other\r\n\r\n[Shape5]\r\n  MainLeft3 = 961\r\n")
        << "Shape5/MainLeft3"
        << "961";
    QTest::newRow("unquoted list")
        << QByteArray("[ImageToolbar]\nMainLeft4=12,5\n") << "ImageToolbar/MainLeft4"
        << "12,5";
    QTest::newRow("escapes in quotes")
        << QByteArray("[Other]\nq=\"a \\\"b\\\" \\\\ c\\n\"\n[Config]\nFontName=Serif\n")
        << "Config/FontName"
        << "Serif";
    QTest::newRow("comment after value")
        << QByteArray("[Shape1]\nMainLeft=5 ; five\n") << "Shape1/MainLeft"
        << "5";
    QTest::newRow("keys before any section")
        << QByteArray("loose=1\n[Shape1]\nMainLeft=5\n") << "Shape1/MainLeft"
        << "5";
    QTest::newRow("a byte-order mark, then an indented first key")
        << QByteArray("\xEF\xBB\xBF  padded=1\n  next=2\n") << "/  padded"
        << "1";
    // What the reader makes of lines that are odd, but no key of the program's.
    QTest::newRow("header without its bracket")
        << QByteArray("[Shape5\nMainLeft3=961\n") << "Shape5/MainLeft3"
        << "961";
    QTest::newRow("text after a header")
        << QByteArray("[Shape1] junk\nMainLeft=5\n") << "Shape1/MainLeft"
        << "5";
    QTest::newRow("other programs' odd lines")
        << bytes("[Other]\nlong=abc\\\ndef\nq=\"x\ny\"\n\xe9=1\nnul=\0\nno equals\n[]\nk=1\n"
                 "[Shape1]\nMainLeft=5\n")
        << "Shape1/MainLeft"
        << "5";
    QTest::newRow("a binary file's bytes before")
        << bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n[Shape1]\nMainLeft=5\n") << "Shape1/MainLeft"
        << "5";
    QTest::newRow("a hash is part of a name")
        << QByteArray("[Shape1]\n# MainLeft=1\n#MainLeft=2\nMainLeft=5\n") << "Shape1/MainLeft"
        << "5";
    QTest::newRow("a later key of the same name wins")
        << QByteArray("[Shape1]\nMainLeft=\"bad\nMainLeft\"=3\nMainLeft=5\n[Other]\n[Shape1]\n"
                      "MainLeft = 6\n")
        << "Shape1/MainLeft"
        << "6";
}

void SettingsTest::soundFileIsLeftAlone() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, value);
    ConfigHome home;
    home.put(file);
    StderrCapture err;
    {
        SettingsStore store;
        const auto text =
            store.find("Tessavine", s(key.section('/', 0, 0)), s(key.section('/', 1)));
        QVERIFY(text.has_value());
        QCOMPARE(QString::fromStdString(*text), value);
    }
    QVERIFY(err.lines().isEmpty());
    QVERIFY(asideFiles(home).isEmpty());
    // Checked after the store has gone: a store that was only read from leaves the bytes alone,
    // unusual spellings included.
    QCOMPARE(contents(home.file()), file);
}

void SettingsTest::fileWrittenByQSettingsIsSound() {
    ConfigHome home;
    const QMap<QString, QVariant> odd{
        {"Other/bytes", QByteArray("\0\x01\xff\"\\;=,", 9)},
        {"Other/list", QStringList{"a, b", "c;d", "@e"}},
        {"Other/text", QString("line one\nline \"two\"\t\\ end ")},
        {"Other/at", QString("@Variant(not really)")},
        {"Other/unicode", QString::fromUtf8("Schrift \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8E\xA8")},
        {"Other/rect", QRect(1, 2, 3, 4)},
        {"Other/when", QDateTime(QDate(2026, 12, 22), QTime(3, 15), QTimeZone::utc())},
        {"Other/equals=and spaces", QString("=")},
        {"Other/nested/deeper", 42},
        {"Config/FontBold ", QString("0")},
        {"General/x", QString("general")},
        {"toplevel", QString("loose")},
    };
    {
        QSettings direct(home.file(), QSettings::IniFormat);
        for (auto it = odd.begin(); it != odd.end(); ++it) {
            direct.setValue(it.key(), it.value());
        }
    }
    StderrCapture err;
    {
        SettingsStore store;
        writePosition(store, keyRow(1), 5);
        QVERIFY(store.save());
    }
    QVERIFY2(err.lines().isEmpty(), qPrintable(err.lines().join('\n')));
    QVERIFY(asideFiles(home).isEmpty());
    QSettings check(home.file(), QSettings::IniFormat);
    for (auto it = odd.begin(); it != odd.end(); ++it) {
        QCOMPARE(check.value(it.key()), it.value());
    }
    QCOMPARE(check.value("ImageToolbar/MainLeft1").toString(), "5");
}

// Texts that need care in the INI form. The store and QSettings write each of them to a file of
// their own, and the two files must be the same.
void SettingsTest::plainStringsAsQSettingsWritesThem_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Config"
                           << "FontName"
                           << "Tahoma";
    QTest::newRow("key with a trailing space") << "Config"
                                               << "FontBold "
                                               << "0";
    // Without quotes the outer blanks would be trimmed away on reading.
    QTest::newRow("blanks around") << "Config"
                                   << "FontName"
                                   << " Serif Bold ";
    QTest::newRow("comma") << "ImageToolbar"
                           << "MainLeft4"
                           << "12,5";
    QTest::newRow("semicolon and equals") << "Other"
                                          << "a"
                                          << "x;y=z";
    QTest::newRow("quotes and backslashes") << "Other"
                                            << "a"
                                            << "say \"hi\" \\ there";
    // The literal is split so that the compiler does not draw the digits into the escapes. The
    // file has the same problem: "\x1" followed by a plain "1" would read back as "\x11", so the
    // digit needs escaping too.
    QTest::newRow("controls, then a hex digit") << "Other"
                                                << "a"
                                                << "\t\n\r\a\b\f\v\x01"
                                                   "1\x1f"
                                                   "f";
    // The NUL is added as a QChar because it would end the literal.
    QTest::newRow("NUL, then a digit") << "Other"
                                       << "a" << QString("a") + QChar(0) + "1b";
    // An @ at the start introduces typed values, so a plain text that begins with one has to be
    // marked as text.
    QTest::newRow("at sign") << "Other"
                             << "a"
                             << "@Variant(not really)";
    QTest::newRow("lone at sign") << "Other"
                                  << "a"
                                  << "@";
    QTest::newRow("non-ASCII") << "Other"
                               << "a"
                               << QString::fromUtf8(
                                      "Schrift \xC3\xBC \xE2\x82\xAC \xF0\x9F\x8E\xA8");
    QTest::newRow("delete") << "Other"
                            << "a"
                            << "\x7f";
    QTest::newRow("empty") << "Other"
                           << "a"
                           << "";
    // The key holds the characters that have a meaning in the file, so they must be escaped, or
    // the line would be split in the wrong place or taken for a header.
    QTest::newRow("odd key") << "Other" << QString::fromUtf8("k \xC3\xBC\xE2\x82\xAC=;[]%\\")
                             << "v";
    QTest::newRow("odd section") << QString::fromUtf8("Sec \xC3\xBC \"x\"]") << "k"
                                 << "v";
    // QSettings uses [General] for keys without a section, so a real section of that name needs a
    // spelling of its own.
    QTest::newRow("a section called General") << "General"
                                              << "k"
                                              << "v";
}

void SettingsTest::plainStringsAsQSettingsWritesThem() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString theirs = dir.path() + "/theirs.conf";
    const QString ours = dir.path() + "/ours.conf";
    {
        QSettings settings(theirs, QSettings::IniFormat);
        settings.setValue(section + '/' + key, text);
    }
    StderrCapture err;
    {
        // Given a path, the store uses that file and not the one under the configuration folder,
        // so this test needs no ConfigHome.
        SettingsStore store(s(ours));
        store.write("Tessavine", s(section), s(key), s(text));
        QVERIFY(store.save());
    }
    // The strictest check comes first: the same bytes. The two after it let each side read the
    // file of the other.
    QCOMPARE(contents(ours), contents(theirs));
    QCOMPARE(QSettings(ours, QSettings::IniFormat).value(section + '/' + key), QVariant(text));
    SettingsStore store(s(theirs));
    const auto found = store.find("Tessavine", s(section), s(key));
    QVERIFY(found.has_value());
    QCOMPARE(QString::fromStdString(*found), text);
    QCOMPARE(err.lines(), QStringList());
}

void SettingsTest::randomFilesAsQSettingsWritesThem() {
    // Whole files of random names and texts, written in random order: both writers give the same
    // bytes, and each reads the other's file as written.
    const QString alphabet =
        QString::fromUtf8(" \t\n\\\"';,=#[]%@/_-.aZ09f\x01\x7f\xC3\xBC\xE2\x82\xAC") + QChar(0) +
        QChar(0xD83C) + QChar(0xDFA8);
    auto* random = QRandomGenerator::global();
    const auto pick = [&](int most, bool allowNul) {
        QString out;
        for (int n = int(random->bounded(most + 1)); n > 0; --n) {
            int i = int(random->bounded(alphabet.size()));
            if (alphabet[i].isHighSurrogate()) {
                out += alphabet.mid(i, 2);
            } else if (!alphabet[i].isLowSurrogate() && (allowNul || alphabet[i] != QChar(0))) {
                out += alphabet[i];
            }
        }
        return out;
    };
    for (int round = 0; round < 200; ++round) {
        QTemporaryDir dir;
        const QString theirs = dir.path() + "/theirs.conf";
        const QString ours = dir.path() + "/ours.conf";
        QMap<QString, QPair<QString, QString>> written; // QSettings' key -> section, key
        QMap<QString, QString> texts;
        {
            QSettings settings(theirs, QSettings::IniFormat);
            SettingsStore store(s(ours));
            for (int n = 0; n < 6; ++n) {
                // QSettings folds "/" runs and strips them at the ends; keep names it keeps.
                QString section = "S" + pick(4, false).remove('/') + "s";
                QString key = "k" + pick(4, false).remove('/') + "k";
                const QString text = pick(12, true);
                settings.setValue(section + '/' + key, text);
                store.write("Tessavine", s(section), s(key), s(text));
                written[section + '/' + key] = {section, key};
                texts[section + '/' + key] = text;
            }
            QVERIFY(store.save());
        }
        // The same lines, each section's keys in the order they were first written rather than
        // sorted: every name and value spelled as QSettings spells it.
        const auto lines = [](const QByteArray& bytes) {
            QList<QByteArray> all = bytes.split('\n');
            all.removeAll(QByteArray());
            std::sort(all.begin(), all.end());
            return all;
        };
        QCOMPARE(lines(contents(ours)), lines(contents(theirs)));
        const QSettings check(ours, QSettings::IniFormat);
        QCOMPARE(check.allKeys().size(), written.size());
        SettingsStore store(s(theirs));
        for (auto it = written.begin(); it != written.end(); ++it) {
            QCOMPARE(check.value(it.key()).toString(), texts[it.key()]);
            const auto found = store.find("Tessavine", s(it->first), s(it->second));
            QVERIFY(found.has_value());
            QCOMPARE(QString::fromStdString(*found), texts[it.key()]);
        }
    }
}

void SettingsTest::unknownKeysSurviveSave() {
    ConfigHome home;
    home.put("[Other]\nx=1\n\n[ImageToolbar]\nExtra=keep me\nMainLeft1=5\n\n"
             "[Config]\nFontBold%20=0\n");
    {
        SettingsStore store;
        for (const KeyRow& row : stripRows()) {
            writePosition(store, row, row.design.position);
        }
        // Writes four palette rows. The bold key is not among them, so the 0 in the file has to
        // outlive the save.
        for (const int number : kPaletteWriteOrder) {
            store.write("Tessavine", keyRow(number).section, keyRow(number).key, "1");
        }
        QVERIFY(store.save());
    }
    const auto raw = rawValues(contents(home.file()));
    QCOMPARE(raw.value("Other/x"), "1");
    QCOMPARE(raw.value("ImageToolbar/Extra"), "keep me");
    QCOMPARE(raw.value("Config/FontBold "), "0");
    QCOMPARE(raw.value("ImageToolbar/MainLeft1"), "1800");
    // Three keys that were not written (Other/x, ImageToolbar/Extra and the bold key), 22 strip
    // rows and four palette rows. MainLeft1 was in the file before and must not be counted twice.
    QCOMPARE(raw.size(), 3 + 22 + 4);
}

// A close that changed nothing must not replace the file: the same file (same inode) stays, with
// the same bytes. Any difference, even one key, writes the file afresh.
void SettingsTest::saveOfWhatTheFileHoldsWritesNothing_data() {
    QTest::addColumn<int>("changedRow"); // 0: every row as saved before
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("the same 22 positions") << 0 << false;
    QTest::newRow("one position moved") << 4 << true;
    QTest::newRow("the last position moved") << 22 << true;
}

void SettingsTest::saveOfWhatTheFileHoldsWritesNothing() {
    QFETCH(int, changedRow);
    QFETCH(bool, rewritten);
    ConfigHome home;
    home.put("[Other]\nx=1\n");
    // One start and close of the program: a fresh store writes the 22 rows and saves. Row numbers
    // begin at 1, so moved = 0 leaves them at their design values.
    const auto saveRows = [&](int moved) {
        SettingsStore store;
        for (const KeyRow& row : stripRows()) {
            writePosition(store, row, row.number == moved ? 77.5f : row.design.position);
        }
        QVERIFY(store.save());
    };
    // This first save has to write, as the file holds only a foreign key. The state it leaves is
    // what the second save is measured against.
    saveRows(0);
    const QByteArray before = contents(home.file());
    struct stat first {};
    QCOMPARE(::stat(qPrintable(home.file()), &first), 0);

    saveRows(changedRow);
    struct stat second {};
    QCOMPARE(::stat(qPrintable(home.file()), &second), 0);
    // A new file put in the old one's place has another inode number, so this shows a rewrite even
    // if the bytes were the same.
    QCOMPARE(second.st_ino != first.st_ino, rewritten);
    if (rewritten) {
        QVERIFY(contents(home.file()).contains("=77.5\n"));
    } else {
        QCOMPARE(contents(home.file()), before);
    }
    // The lock must be gone whether the save wrote or found nothing to do.
    QVERIFY(!QFileInfo::exists(home.file() + ".lock"));
}

void SettingsTest::foreignSpellingsSurviveSave_data() {
    QTest::addColumn<QByteArray>("line"); // a line of [Other] as a person or a tool wrote it
    QTest::addColumn<QString>("text");    // what the store reads from it
    QTest::newRow("escaped blank at the end") << QByteArray("x=a\\ ") << "a\\ ";
    QTest::newRow("escaped blank before a comment") << QByteArray("x=a\\ ; note") << "a\\ ";
    QTest::newRow("quoted, then a comment") << QByteArray("x = \"a;b\" ; note") << "a;b";
    QTest::newRow("list") << QByteArray("x=a, \"b,c\"") << "a, \"b,c\"";
    QTest::newRow("other form") << QByteArray("x=@Rect(1 2 3 4)") << "@Rect(1 2 3 4)";
    QTest::newRow("unknown escape") << QByteArray("x=C:\\Fonts") << "C:\\Fonts";
    QTest::newRow("equals in the value") << QByteArray("x=a=b") << "a=b";
    QTest::newRow("lone surrogate") << QByteArray("x=\\xd800") << "\\xd800";
    QTest::newRow("semicolon in a value") << QByteArray("x=http://h/p?q=1;r=2") << "http://h/p?q=1";
    QTest::newRow("blanks around") << QByteArray("  x  =  lead  ") << "lead";
}

void SettingsTest::foreignSpellingsSurviveSave() {
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    ConfigHome home;
    home.put("[Other]\n" + line + "\n");
    StderrCapture err;
    {
        SettingsStore store;
        QCOMPARE(store.find("Tessavine", "Other", "x"), std::optional(s(text)));
        writePosition(store, keyRow(9), 990);
        QVERIFY(store.save());
    }
    QCOMPARE(contents(home.file()), "[Other]\n" + line + "\n\n[Shape1]\nMainLeft=990\n");
    SettingsStore().find("Tessavine", "Shape1", "MainLeft");
    QCOMPARE(err.lines(), QStringList());
    QVERIFY(asideFiles(home).isEmpty());
}

// Where new keys go, and lines the reader would join to them: a key of its own section at the
// end of that section, a new section at the end, and after nothing that would swallow it.
void SettingsTest::keysAreAddedWhereTheyBelong_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved"); // with Shape1/MainLeft=990 and Shape2/MainLeft=7
    QTest::newRow("at the end of its section, before the blank line")
        << QByteArray("; top\n[Shape1]\n; a\nMainLeft=1\n\n[Other]\nx=1\n")
        << QByteArray(
               "; top\n[Shape1]\n; a\nMainLeft=990\n\n[Other]\nx=1\n\n[Shape2]\nMainLeft=7\n");
    QTest::newRow("its section's last stretch")
        << QByteArray("[Shape2]\na=1\n[Other]\n[Shape2]\nb=2\n")
        << QByteArray(
               "[Shape2]\na=1\n[Other]\n[Shape2]\nb=2\nMainLeft=7\n\n[Shape1]\nMainLeft=990\n");
    QTest::newRow("CR-LF and no last line end")
        << QByteArray("[Shape2]\r\nMainLeft=1 ; one\r\nz=2")
        << QByteArray("[Shape2]\r\nMainLeft=7 ; one\r\nz=2\r\n\r\n[Shape1]\r\nMainLeft=990\r\n");
    QTest::newRow("an open quote at the end")
        << QByteArray("[Other]\nq=\"runs on\n")
        << QByteArray("[Other]\n\n[Shape1]\nMainLeft=990\n\n[Shape2]\nMainLeft=7\n[Other]\n"
                      "q=\"runs on\n");
    QTest::newRow("a backslash at the very end")
        << QByteArray("[Shape2]\nMainLeft=1\nq=a\\")
        << QByteArray("[Shape2]\nMainLeft=7\n\n[Shape1]\nMainLeft=990\n[Shape2]\nq=a\\");
    // The reader keeps the blanks after a byte-order mark in the first key's name.
    QTest::newRow("a byte-order mark, then an indented first key")
        << QByteArray("\xEF\xBB\xBF  padded=1\n")
        << QByteArray("\xEF\xBB\xBF  padded=1\n\n[Shape1]\nMainLeft=990\n\n[Shape2]\nMainLeft=7\n");
    QTest::newRow("a damaged line of its own, read as the reader joins it")
        << QByteArray("[Shape1]\nMainLeft=1\\\nnext=2\n[Shape2]\nMainLeft=\"7\n\"\nafter=3\n")
        << QByteArray("[Shape1]\nMainLeft=990\n[Shape2]\nMainLeft=7\nafter=3\n");
}

void SettingsTest::keysAreAddedWhereTheyBelong() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    ConfigHome home;
    home.put(file);
    StderrCapture err;
    QMap<QString, QVariant> before;
    QVERIFY(QFile::copy(home.file(), home.file() + ".copy")); // a name QSettings has not seen
    {
        const QSettings reader(home.file() + ".copy", QSettings::IniFormat);
        for (const QString& key : reader.allKeys())
            before[key] = reader.value(key);
    }
    {
        SettingsStore store;
        writePosition(store, keyRow(9), 990);
        writePosition(store, keyRow(10), 7);
        QVERIFY(store.save());
    }
    QCOMPARE(contents(home.file()), saved);
    // The reader sees what it saw before, but the two keys written.
    before["Shape1/MainLeft"] = "990";
    before["Shape2/MainLeft"] = "7";
    const QSettings after(home.file(), QSettings::IniFormat);
    QMap<QString, QVariant> found;
    for (const QString& key : after.allKeys())
        found[key] = after.value(key);
    QCOMPARE(found, before);
}

// A folder's name is anyone's to choose: whatever it holds, the line about it is one line, and
// no byte of it reaches the terminal as a control.
void SettingsTest::namesWithTerminalControlsStayOnOneLine() {
    QTemporaryDir dir;
    const QString config = dir.path() + QString::fromUtf8("/a\x1b[31m\a\r\ntessavine: all saved"
                                                          "\x1b]0;owned\a\xC2\x9B"
                                                          "2J\xE2\x80\xA8");
    QVERIFY(QDir().mkpath(config));
    QFile blocker(config + "/Tessavine");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    StderrCapture err;
    {
        SettingsStore store;
        store.write("Tessavine", "Shape1", "MainLeft", "7");
        QVERIFY(!store.save());
    }
    qputenv("XDG_CONFIG_HOME", saved);
    const QString shown = dir.path() + "/a\\x1b[31m\\x07\\r\\ntessavine: all saved\\x1b]0;owned"
                                       "\\x07\\u009b2J\\u2028";
    QCOMPARE(err.lines(), QStringList{"tessavine: " + shown +
                                      "/Tessavine/Tessavine.conf: cannot save settings: " + shown +
                                      "/Tessavine is not a directory"});
}

void SettingsTest::saveFailsWhenFolderIsAFile() {
    ConfigHome home;
    {
        // An ordinary file under the folder's name, so the folder can be neither entered nor
        // created. This works for root as well, unlike taking away rights.
        QFile blocker(home.folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("in the way");
    }
    StderrCapture err;
    {
        SettingsStore store;
        // Reading falls back to the default; the single kind of line expected below is about
        // saving.
        QCOMPARE(readPosition(store, keyRow(4), 130), 130.0f);
        for (const KeyRow& row : stripRows()) {
            writePosition(store, row, row.design.position);
        }
        QVERIFY(!store.save());
        // A failed save is never taken for done: asked again, it tries again.
        QVERIFY(!store.save());
    }
    const QString line = QString("tessavine: %1: cannot save settings: %2 is not a directory")
                             .arg(home.file(), home.folder());
    // One line for each call of save(). As the store has ended by now, this also shows that its
    // end adds no third.
    QCOMPARE(err.lines(), QStringList({line, line}));
    QCOMPARE(contents(home.folder()), QByteArray("in the way"));
    // The blocking file is still the only entry: no lock or temporary file was left beside it.
    QCOMPARE(QDir(home.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Tessavine"});
}

// Saves the 22 strip rows under a file size limit, which makes the kernel refuse writes as a full
// disk would, even for root. Returns what save() said.
static bool saveUnderSizeLimit(rlim_t limit) {
    // Kept to put the limit back afterwards, as it holds for the whole process, the test log
    // included.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit sends SIGXFSZ, which ends a process by default. When it is ignored, the
    // write fails with an error instead, as on a full disk.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    SettingsStore store;
    for (const KeyRow& row : stripRows()) {
        writePosition(store, row, row.design.position);
    }
    rlimit tight = saved;
    // Lowers the soft limit alone; the hard one stays, so the old value can be restored without
    // special rights.
    tight.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &tight);
    // Only the save runs under the limit. The store itself ends after the limit is lifted, so the
    // caller's check for the old contents also shows that its end does not write after a failed
    // save.
    const bool ok = store.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return ok;
}

void SettingsTest::saveFailsWhenWriteIsRefused_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("reason"); // %1 is the file
    // With a limit of 0 the lock file, which names its owner, is the first thing that cannot be
    // written.
    QTest::newRow("no byte may be written")
        << 0 << "cannot create the lock file %1.lock: File too large";
    // A partial write: QSaveFile would commit the file cut short.
    QTest::newRow("the write is cut short") << 200 << "File too large";
}

void SettingsTest::saveFailsWhenWriteIsRefused() {
    QFETCH(int, limit);
    QFETCH(QString, reason);
    ConfigHome home;
    const QByteArray old = "[Shape1]\nMainLeft=1\n";
    home.put(old);
    StderrCapture err;
    QVERIFY(!saveUnderSizeLimit(rlim_t(limit)));
    // The reason is joined on before arg() runs, so a %1 inside it is filled with the path too.
    QCOMPARE(
        err.lines(),
        QStringList{QString("tessavine: %1: cannot save settings: " + reason).arg(home.file())});
    QCOMPARE(contents(home.file()), old);
    // Hidden entries are listed as well, so a temporary file or a lock left by the failed save
    // would show.
    QCOMPARE(QDir(home.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Tessavine.conf"});
}

void SettingsTest::twoInstances_data() {
    QTest::addColumn<bool>("childClosesLast");
    QTest::newRow("this one closes last") << false;
    QTest::newRow("the other closes last") << true;
}

void SettingsTest::twoInstances() {
    QFETCH(bool, childClosesLast);
    ConfigHome home;
    home.put("[Other]\nx=1\n");
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({"--writer", "5000"});
    // The child's stderr goes straight to that of the test, so its complaints appear in the log.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(10000));
    // After this line the child has made its store and waits, so its save happens when the test
    // says so.
    QCOMPARE(child.readLine().trimmed(), "ready");

    // Lets the child write, save and exit, and waits for that, so its save cannot overlap with
    // this process. A failing check returns from the lambda alone.
    const auto letChildFinish = [&] {
        child.write("go\n");
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
    };
    {
        SettingsStore store; // both instances have their stores open from here
        for (const KeyRow& row : stripRows()) {
            // Row 4 becomes 1004 here and 5004 in the child, so a value tells who wrote it.
            writePosition(store, row, 1000 + float(row.number));
        }
        writeColour(store, keyRow(23), 1000);
        writeColour(store, keyRow(24), 1000);
        // The child saves after this store has taken its values but before it saves them. The save
        // below must therefore merge with a file that changed in the meantime.
        if (!childClosesLast) {
            letChildFinish();
        }
        QVERIFY(store.save());
    }
    if (childClosesLast) {
        letChildFinish();
    }
    const auto raw = rawValues(contents(home.file()));
    // For keys that both wrote, the later save wins. Color/2 comes from this process alone and
    // FontName from the child alone, and both must be there in either order, so a save may put
    // down only what its own instance wrote.
    const int last = childClosesLast ? 5000 : 1000;
    for (const KeyRow& row : stripRows()) {
        QCOMPARE(raw.value(rowKey(row)), QString::number(last + row.number));
    }
    QCOMPARE(raw.value("Color/1"), QString::number(last));
    QCOMPARE(raw.value("Color/2"), "1000");
    QCOMPARE(raw.value("Config/FontName"), "Child");
    QCOMPARE(raw.value("Other/x"), "1");
    QVERIFY(asideFiles(home).isEmpty());
}

void SettingsTest::killDuringSaveLeavesWholeFile() {
    // Each child is killed once it has saved twice, at whatever point of its next save it has
    // reached: the file must then hold one whole save, its last reported one or the one after.
    ConfigHome home;
    for (int child = 0; child < 8; ++child) {
        // Bases of 1000 to 8000 keep the children apart: what an earlier child left cannot pass
        // for a save of the present one.
        const int base = 1000 * (child + 1);
        QProcess saver;
        saver.setProgram(QCoreApplication::applicationFilePath());
        saver.setArguments({"--save-loop", QString::number(base)});
        saver.start();
        QVERIFY(saver.waitForStarted());
        int saves = 0;
        int last = 0;
        // Takes complete lines only, as the kill may have cut the last one short. Counts them and
        // remembers the newest value: "saved 1002" gives 1002 from index 6 on.
        const auto readReports = [&] {
            while (saver.canReadLine()) {
                const QByteArray line = saver.readLine().trimmed();
                QVERIFY2(line.startsWith("saved "), line.constData());
                last = line.mid(6).toInt();
                ++saves;
            }
        };
        // Two reports mean that the child is in its loop. The next child also has to get through
        // this after a kill in the middle of a save, so a lock left behind must not hold it up for
        // ten seconds.
        while (saves < 2) {
            QVERIFY2(saver.waitForReadyRead(10000), "the child stopped saving");
            readReports();
        }
        saver.kill();
        QVERIFY(saver.waitForFinished(10000));
        // Reads what was still in the pipe at the kill; without this, last could be several saves
        // behind the file.
        readReports();

        const QByteArray bytes = contents(home.file());
        const auto raw = rawValues(bytes);
        const int value = raw.value("ImageToolbar/MainLeft1").toInt();
        // last + 1 occurs when the save was complete but the child died before it could report it.
        QVERIFY2(value == last || value == last + 1, bytes.constData());
        for (const KeyRow& row : stripRows()) {
            // A row with another value would mean that the file was put together from two saves.
            QCOMPARE(raw.value(rowKey(row)), QString::number(value));
        }
        StderrCapture err;
        SettingsStore().find("Tessavine", "Shape1", "MainLeft");
        // Made anew for each child, so a damaged file is blamed on the kill that caused it.
        QCOMPARE(err.lines(), QStringList());
    }
    QVERIFY(asideFiles(home).isEmpty());
}

void SettingsTest::ownerlessLockDoesNotStallSave() {
    // What a process killed between creating the lock file and writing its owner leaves behind.
    ConfigHome home;
    home.put("[Shape1]\nMainLeft=1\n");
    QFile lock(home.file() + ".lock");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Five seconds old: the owner had time enough to write its name, so the empty file does not
    // belong to a save that has just begun.
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                             QFileDevice::FileModificationTime));
    lock.close();
    QElapsedTimer timer;
    // The time covers opening the store, the write and the save.
    timer.start();
    {
        SettingsStore store;
        // Row 9 is Shape1/MainLeft. The value differs from the 1 in the file, so the save has to
        // write and needs the lock.
        writePosition(store, keyRow(9), 2);
        QVERIFY(store.save());
    }
    QVERIFY2(timer.elapsed() < 5000, "QSettings waited for the lock to go stale");
    // Being quick is not enough: the new value must also have reached the file.
    QCOMPARE(rawValues(contents(home.file())).value("Shape1/MainLeft"), "2");
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The tests start this binary again for their second instance. These switches are handled
    // before Qt Test, which does not know them, and need their number as well: "--writer 5000" has
    // an argc of 3.
    if (argc == 3 && std::strcmp(argv[1], "--writer") == 0) {
        return writerChild(std::stof(argv[2]));
    }
    if (argc == 3 && std::strcmp(argv[1], "--save-loop") == 0) {
        // Does not come back; the parent ends this child with a kill.
        return saveLoopChild(std::stof(argv[2]));
    }
    SettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_test.moc"
