// SPDX-License-Identifier: MIT
// The command line is read before any application object exists: --help and --version answer
// without a display, a mistake is one line and status 2, and Qt's own options pass untouched.

#include "toolkit/platform/command_line.h"
#include "toolkit/platform/identity.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Tests tk::answerCommandLine by calling it directly, with no application object. The helper
// answer() puts the program name in front of a row's words and returns an optional: empty means
// that the program starts as usual, and a value carries a status, an output text and a problem
// text. One table holds words that must give no answer, and a second compares all three fields
// exactly. A last test looks for parts of the help text.
std::optional<tk::CommandLineAnswer> answer(const QStringList& words) {
    // The program name takes the first place, as argv[0] does, so a row's words begin at the
    // second.
    std::vector<std::string> storage{"tessavine"};
    for (const QString& word : words)
        storage.push_back(word.toStdString());
    return tk::answerCommandLine({storage.begin(), storage.end()});
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
  private slots:
    void startsAsUsual_data() {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("-platform") << QStringList{"-platform", "xcb"};
        QTest::newRow("--platform, -display") << QStringList{"--platform", "xcb", "-display", ":3"};
        QTest::newRow("-style=NAME") << QStringList{"-style=fusion"};
        QTest::newRow("flags") << QStringList{"-reverse", "-nograb"};
        QTest::newRow("session restore") << QStringList{"-session", "1234_5"};
        // The title holds a space and "--c". It must be taken whole as the option's value and not
        // searched for options.
        QTest::newRow("a window title with spaces") << QStringList{"-qwindowtitle", "a b --c"};
    }
    void startsAsUsual() {
        QFETCH(QStringList, words);
        const auto said = answer(words);
        // On a pass said is empty, so its problem text is read only when there is one.
        QVERIFY2(!said, said ? said->problem.c_str() : "");
    }

    // Every option Qt documents that takes a value, given it as the next word or after "=", and
    // every flag it documents, alone at the end: each passes to Qt whole, its value not taken for
    // an argument of the program's own, and a flag not waiting for a value.
    void passesQtsOwnOptions_data() {
        QTest::addColumn<QStringList>("words");
        for (const char* option :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
              "qwindowicon", "qwindowtitle", "session", "display", "geometry", "title", "icon",
              "name", "style", "stylesheet", "qmljsdebugger"}) {
            const QString dash = QStringLiteral("-") + QLatin1String(option);
            QTest::addRow("%s VALUE", option) << QStringList{dash, "value.file"};
            QTest::addRow("-%s=VALUE", option) << QStringList{dash + "=value.file"};
            QTest::addRow("-%s VALUE among others", option)
                << QStringList{"-reverse", dash, "value.file", "-nograb"};
        }
        for (const char* flag :
             {"reverse", "widgetcount", "testability", "nograb", "dograb", "sync"})
            QTest::addRow("-%s last", flag)
                << QStringList{"-platform", "offscreen", QStringLiteral("-") + QLatin1String(flag)};
    }
    void passesQtsOwnOptions() {
        QFETCH(QStringList, words);
        const auto said = answer(words);
        QVERIFY2(!said, said ? said->problem.c_str() : "");
    }

    void answersInstead_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("problem");
        const QString version = QStringLiteral("tessavine %1\n").arg(tk::identity::Version);
        const QString tryHelp = QStringLiteral(" (try 'tessavine --help')");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("--version after a Qt option")
            << QStringList{"-platform", "xcb", "--version"} << 0 << version << QString();
        QTest::newRow("--foo") << QStringList{"--foo"} << 2 << QString()
                               << "unknown option '--foo'" + tryHelp;
        QTest::newRow("-foo=1") << QStringList{"-foo=1"} << 2 << QString()
                                << "unknown option '-foo'" + tryHelp;
        QTest::newRow("unknown beside --help") << QStringList{"--help", "--bar"} << 2 << QString()
                                               << "unknown option '--bar'" + tryHelp;
        QTest::newRow("a control character") << QStringList{"--a\033[2Jb"} << 2 << QString()
                                             << "unknown option '--a\\x1b[2Jb'" + tryHelp;
        QTest::newRow("a C1 control and a line separator")
            << QStringList{QString::fromUtf8("--a\xC2\x9B"
                                             "2J\xE2\x80\xA8"
                                             "b")}
            << 2 << QString() << "unknown option '--a\\u009b2J\\u2028b'" + tryHelp;
        QTest::newRow("a value missing") << QStringList{"-platform"} << 2 << QString()
                                         << "Missing value after '-platform'" + tryHelp;
        QTest::newRow("a word after --help") << QStringList{"--help", "foo"} << 2 << QString()
                                             << "unexpected argument 'foo'" + tryHelp;
        QTest::newRow("a word before --version")
            << QStringList{"foo", "--version"} << 2 << QString()
            << "unexpected argument 'foo'" + tryHelp;
        QTest::newRow("a word after -v")
            << QStringList{"-v", "foo"} << 2 << QString() << "unexpected argument 'foo'" + tryHelp;
        QTest::newRow("a file name") << QStringList{"notes.txt"} << 2 << QString()
                                     << "unexpected argument 'notes.txt'" + tryHelp;
        QTest::newRow("after --") << QStringList{"--", "--help"} << 2 << QString()
                                  << "unexpected argument '--help'" + tryHelp;
    }
    void answersInstead() {
        QFETCH(QStringList, words);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, problem);
        const auto said = answer(words);
        QVERIFY(said);
        QCOMPARE(said->status, status);
        QCOMPARE(QString::fromStdString(said->output), output);
        QCOMPARE(QString::fromStdString(said->problem), problem);
    }

    // The help names every option the program has, and where its settings are.
    void helpListsTheOptions() {
        for (const QStringList& words : {QStringList{"--help"}, QStringList{"-h"}}) {
            const auto said = answer(words);
            QVERIFY(said);
            QCOMPARE(said->status, 0);
            QVERIFY(said->problem.empty());
            const QString help = QString::fromStdString(said->output);
            QVERIFY2(help.startsWith("Usage: tessavine "), qPrintable(help));
            // The variable name is expected literally in the text, not replaced by its value. A
            // failure prints the part that was not found.
            for (const char* part : {"-h, --help", "-v, --version", "-platform",
                                     "$XDG_CONFIG_HOME/Tessavine/Tessavine.conf", "tessavine(1)"})
                QVERIFY2(help.contains(QLatin1String(part)), part);
        }
    }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
