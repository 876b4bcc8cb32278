// SPDX-License-Identifier: MIT
// The strip's positions across runs: what closing writes and what the next start reads back.

#include "main/coordinates.h"
#include "strip_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QFile>

namespace {

// The file as text: section -> key -> value, keys spelled as they stand in the file.
QMap<QString, QMap<QString, QString>> readIni(const QString& path) {
    // A file that cannot be opened gives an empty map, so a comparison with expected content fails
    // instead of the reader stopping the test.
    QMap<QString, QMap<QString, QString>> sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sections;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']'))
            section = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            sections[section][line.section('=', 0, 0)] = line.section('=', 1);
    }
    return sections;
}

// The folder is made first because QFile creates a file but not its parent folders. A failed
// QVERIFY leaves only this helper; the calling test carries on, already marked as failed.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// One run of the program, from showing the main window to destroying it. The tests put it in an
// inner scope so that the form is gone before they read the file or start the next run.
struct Run {
    ScriptedModal modal;
    std::unique_ptr<MDIForm1> form = std::make_unique<MDIForm1>();
    Run() {
        tk::Application::instance().setModalHost(&modal);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(tk::widgetOf(form->window)));
    }
    void close() {
        form->window.close();
        QVERIFY(!form->window.isOpen());
    }
    // The form goes first, while the modal host it ran with is still installed; only then is the
    // pointer to the member cleared, before that member dies.
    ~Run() {
        form.reset();
        tk::Application::instance().setModalHost(nullptr);
    }
};

// Section, key and the exact text expected in the file; whole numbers carry no decimal point. Both
// ends of a line have their own section, with equal values here because the lines are vertical.
const char* const DesignTexts[][3] = {
    {"ImageToolbar", "MainLeft1", "1800"}, {"ImageToolbar", "MainLeft2", "2160"},
    {"ImageToolbar", "MainLeft3", "2520"}, {"ImageToolbar", "MainLeft4", "130"},
    {"ImageToolbar", "MainLeft5", "1440"}, {"ImageToolbar", "MainLeft6", "1000"},
    {"ImageToolbar", "MainLeft7", "710"},  {"ImageToolbar", "MainLeft8", "420"},
    {"Shape1", "MainLeft", "1320"},        {"Shape2", "MainLeft", "2880"},
    {"Line3X1", "MainLeft", "1335"},       {"Line3X2", "MainLeft", "1335"},
    {"Line8X1", "MainLeft", "2895"},       {"Line8X2", "MainLeft", "2895"},
    {"Shape5", "MainLeft0", "105"},        {"Shape5", "MainLeft1", "390"},
    {"Shape5", "MainLeft2", "680"},        {"Shape5", "MainLeft3", "960"},
    {"Shape5", "MainLeft4", "1410"},       {"Shape5", "MainLeft5", "1770"},
    {"Shape5", "MainLeft6", "2130"},       {"Shape5", "MainLeft7", "2490"},
};

// Tests compare this whole map with the file, so a surplus section or key fails them just as a
// missing or changed one does.
QMap<QString, QMap<QString, QString>> designFile() {
    QMap<QString, QMap<QString, QString>> expected;
    for (const auto& row : DesignTexts)
        expected[row[0]][row[1]] = row[2];
    return expected;
}

} // namespace

class PersistenceTest : public QObject {
    Q_OBJECT
  private slots:
    void firstRunWritesTheDesignValues() {
        IsolatedConfig config;
        {
            Run run;
            run.close();
        }
        QCOMPARE(readIni(config.settingsFile()), designFile());
    }

    void hidingTheStripChangesNothingStored() {
        IsolatedConfig config;
        {
            Run run;
            run.form->mnuHideToolbar.trigger();
            run.close();
        }
        // Equality with the design file also shows that no extra key records the hidden state,
        // which is why the next run starts with the strip visible.
        QCOMPARE(readIni(config.settingsFile()), designFile());
        Run next;
        QVERIFY(next.form->Picture1.visible());
        QVERIFY(next.form->mnuHideToolbar.checked());
        QCOMPARE(QString::fromStdString(next.form->mnuHideToolbar.caption()),
                 QString("&Hide Toolbar"));
    }

    void onlyStoredKeysMove() {
        IsolatedConfig config;
        // 700 replaces the design value 960 of this one element; the neighbours checked below have
        // no key and stay at their design positions.
        writeFile(config.settingsFile(), "[Shape5]\nMainLeft3=700\n");
        Run run;
        MDIForm1& f = *run.form;
        QCOMPARE(f.Shape5(3).left(), 700.0f);
        QCOMPARE(f.Shape5(2).left(), 680.0f);
        QCOMPARE(f.Image6.left(), 1000.0f);
        QCOMPARE(f.Line3.x1(), 1335.0f);
    }

    void removedLayoutSurvivesARestart() {
        IsolatedConfig config;
        {
            Run run;
            run.form->ToggleFirstIcon();
            run.close();
        }
        const auto stored = readIni(config.settingsFile());
        // Removal shifts elements by different amounts: Image4 goes from 130 to -210, Shape5(0)
        // from 105 to -190 and Line3 from 1335 to 1010.
        QCOMPARE(stored["ImageToolbar"]["MainLeft4"], QString("-210"));
        QCOMPARE(stored["Shape5"]["MainLeft0"], QString("-190"));
        QCOMPARE(stored["Line3X1"]["MainLeft"], QString("1010"));

        Run next;
        MDIForm1& f = *next.form;
        // This is a new form, so the removed state has to follow from what the first run saved.
        QVERIFY(f.IsFirstIconRemoved());
        QVERIFY(f.Image4.visible());      // visibility is not kept
        QVERIFY(f.mnuOpenIcon.checked()); // nor is the check mark
        QCOMPARE(f.Image5.left(), 1100.0f);
        QCOMPARE(f.Shape1.left(), 990.0f);
        f.ToggleFirstIcon();
        QVERIFY(!f.IsFirstIconRemoved());
        // Putting the icon back moves Image5 from 1100 to 1420, not to its design position of
        // 1440.
        QCOMPARE(f.Image5.left(), 1420.0f);
    }

    // Started again closed up, cut's last two columns are on the strip and answer the pointer
    // (feedback_test's restoredSliverAnswers): a screen reader is told of just those columns, and
    // the keyboard reaches cut as the pointer does.
    void restartedSliverIsWhatEveryoneFinds() {
        IsolatedConfig config;
        {
            Run run;
            run.form->ToggleFirstIcon();
            run.close();
        }
        Run next;
        MDIForm1& f = *next.form;
        QWidget* pane = tk::widgetOf(f.Picture1);
        QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(strip && strip->childCount() > 0);
        QAccessibleInterface* cut = strip->child(0);
        QCOMPARE(cut->text(QAccessible::Name), QStringLiteral("Cut"));
        const QRect onStrip(pane->mapToGlobal(QPoint(0, 0)), pane->size());
        QCOMPARE(cut->rect(), QRect(onStrip.left(), cut->rect().top(), 2, 16));
        QVERIFY(onStrip.contains(cut->rect()));

        QTest::keyClick(pane, Qt::Key_Tab);
        QTest::keyClick(pane, Qt::Key_End);
        QTest::keyClick(pane, Qt::Key_Home);
        QCOMPARE(f.Picture1.focusIcon(), &f.Image4);
        QVERIFY(f.Shape5(0).visible());
    }

    // A fractional position written by hand or by another locale comes back exactly.
    void fractionalAndCommaPositions() {
        IsolatedConfig config;
        // One value has a point and the other a comma; both are written back with a point. Halves
        // and quarters are exact in a float, so the texts gain no stray digits.
        writeFile(config.settingsFile(), "[ImageToolbar]\nMainLeft1=1800.5\nMainLeft2=2160,25\n");
        {
            Run run;
            QCOMPARE(run.form->Image1.left(), 1800.5f);
            QCOMPARE(run.form->Image2.left(), 2160.25f);
            run.close();
        }
        const auto stored = readIni(config.settingsFile());
        QCOMPARE(stored["ImageToolbar"]["MainLeft1"], QString("1800.5"));
        QCOMPARE(stored["ImageToolbar"]["MainLeft2"], QString("2160.25"));
    }

    // An unusable stored text leaves its element where it was and costs nothing else.
    void badValueFallsBackAlone() {
        IsolatedConfig config;
        // "abc" is no number, while 1e30 is one but no usable position. The valid 130 after them
        // differs from Image8's design value of 420, which proves that reading went on.
        writeFile(
            config.settingsFile(),
            "[ImageToolbar]\nMainLeft4=abc\nMainLeft5=1e30\nMainLeft8=130\n[Other]\nkept=yes\n");
        {
            Run run;
            QCOMPARE(run.form->Image4.left(), 130.0f);
            QCOMPARE(run.form->Image5.left(), 1440.0f);
            QCOMPARE(run.form->Image8.left(), 130.0f);
            run.close();
        }
        const auto stored = readIni(config.settingsFile());
        // Closing replaces the unusable text with the position the element really had, and keeps
        // the section the strip does not own.
        QCOMPARE(stored["ImageToolbar"]["MainLeft4"], QString("130"));
        QCOMPARE(stored["ImageToolbar"]["MainLeft8"], QString("130"));
        QCOMPARE(stored["Other"]["kept"], QString("yes"));
    }

    // A hand-kept file holding every position comes back byte for byte after a start and a close
    // that move nothing: comments, blank lines, order, CR-LF, other programs' keys and lines the
    // reader does not take as keys.
    void handKeptFileComesBackWhole() {
        IsolatedConfig config;
        QByteArray file = "\xEF\xBB\xBF; my toolbar\r\n# kept by hand\r\n\r\n[Other] notes\r\n"
                          "url=http://h/p?q=1;r=2\r\nk=  lead\r\nspaced = a b\r\n"
                          "caf\xe9=latin-1\r\nno equals here\r\n\r\n";
        QByteArray section;
        for (const auto& row : DesignTexts) {
            if (section != row[0]) {
                section = row[0];
                file += "\r\n[" + section + "]  ; " + section + "\r\n";
            }
            file += QByteArray("  ") + row[1] + " = " + row[2] + "   ; design\r\n";
        }
        file += "[]\r\nlast=x\\\r\n";
        writeFile(config.settingsFile(), file);
        {
            Run run;
            QCOMPARE(run.form->Image4.left(), 130.0f);
            run.close();
        }
        QFile saved(config.settingsFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), file);
        QVERIFY(QDir(QFileInfo(config.settingsFile()).path())
                    .entryList({"*.corrupt-*"}, QDir::Files)
                    .isEmpty());
    }

    // When the file cannot be saved the window still closes.
    void failedSaveStillCloses() {
        IsolatedConfig config;
        // A plain file now stands where the settings folder would have to be, so the save cannot
        // create its file there.
        writeFile(config.path() + "/Tessavine", "not a directory");
        Run run;
        run.close();
        // The failed save must also leave the file in its way untouched.
        QFile blocker(config.path() + "/Tessavine");
        QVERIFY(blocker.open(QIODevice::ReadOnly));
        QCOMPARE(blocker.readAll(), QByteArray("not a directory"));
    }
};

TESSAVINE_TEST_MAIN(PersistenceTest)
#include "persistence_test.moc"
