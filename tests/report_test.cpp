// SPDX-License-Identifier: MIT
// How outside text reaches a terminal: escaped so that it can neither move the cursor, change the
// terminal's state nor break one message into several lines.

#include "report/report.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// What reportLine() writes to stderr for `message`.
QByteArray reported(const std::string& message) {
    QTemporaryFile sink;
    if (!sink.open())
        return "cannot make a temporary file";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(sink.handle(), STDERR_FILENO);
    reportLine(message);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    sink.seek(0);
    return sink.readAll();
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
  private slots:
    void outsideTextIsEscaped_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain text and UTF-8 letters pass")
            << QByteArray("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x99\x82 ~")
            << QByteArray("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x99\x82 ~");
        QTest::newRow("quotes and backslashes")
            << QByteArray("a \"b\" \\x1b") << QByteArray("a \\\"b\\\" \\\\x1b");
        QTest::newRow("line ends and a tab")
            << QByteArray("a\nb\rc\td") << QByteArray("a\\nb\\rc\\td");
        QTest::newRow("ESC, BEL, NUL and DEL")
            << QByteArray("\x1b[31m\a\0\x7f", 8) << QByteArray("\\x1b[31m\\x07\\x00\\x7f");
        QTest::newRow("C1 controls: CSI and NEL")
            << QByteArray("a\xC2\x9B"
                          "31mb\xC2\x85"
                          "c\xC2\x80\xC2\x9F")
            << QByteArray("a\\u009b31mb\\u0085c\\u0080\\u009f");
        QTest::newRow("the line and paragraph separators") << QByteArray("a\xE2\x80\xA8"
                                                                         "b\xE2\x80\xA9"
                                                                         "c")
                                                           << QByteArray("a\\u2028b\\u2029c");
        QTest::newRow("the character after C1 passes")
            << QByteArray("\xC2\xA0") << QByteArray("\xC2\xA0");
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("\xFF"
                          "a\xC3"
                          "b\xC0\xAF\xED\xA0\x80\xF5\x80\x80\x80\xE2\x80")
            << QByteArray("\\xffa\\xc3b\\xc0\\xaf\\xed\\xa0\\x80\\xf5\\x80\\x80\\x80\\xe2\\x80");
    }
    void outsideTextIsEscaped() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        const std::string in(text.constData(), std::size_t(text.size()));
        QCOMPARE(QByteArray::fromStdString(shownName(in)), shown);
        QCOMPARE(QByteArray::fromStdString(printable(in)), shown);
    }

    // printable() cuts a long text on a character's boundary; shownName() never cuts a name.
    void longTextIsCutOnlyByPrintable() {
        const std::string name = std::string(119, 'a') + "\xC3\xA9" + std::string(10, 'b');
        QCOMPARE(printable(name), std::string(119, 'a') + "...");
        QCOMPARE(shownName(name), name);
    }

    // Whatever reaches reportLine() comes out as one line; escapes already made stay as they are.
    void oneMessageIsOneLine_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a forged second line")
            << QByteArray("/tmp/x\ntessavine: all is well")
            << QByteArray("tessavine: /tmp/x\\ntessavine: all is well\n");
        QTest::newRow("a title-setting sequence and a carriage return")
            << QByteArray("a\x1b]0;owned\a\rb")
            << QByteArray("tessavine: a\\x1b]0;owned\\x07\\rb\n");
        QTest::newRow("C1 and a separator") << QByteArray("a\xC2\x85"
                                                          "b\xE2\x80\xA8")
                                            << QByteArray("tessavine: a\\u0085b\\u2028\n");
        QTest::newRow("an escaped name passes unchanged")
            << QByteArray::fromStdString(shownName("a\\b\n"))
            << QByteArray("tessavine: a\\\\b\\n\n");
    }
    void oneMessageIsOneLine() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, line);
        QCOMPARE(reported(message.toStdString()), line);
    }
};

QTEST_APPLESS_MAIN(ReportTest)
#include "report_test.moc"
