// SPDX-License-Identifier: MIT
// Popups and message boxes belong to the main window whichever window has the focus, so that a
// compositor that places windows itself (Wayland) puts them over it: the popup at the pointer, not
// at the same offset inside the focused dialog.

#include "dialogs/dialog_owner.h"
#include "dialogs/form2.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVersionNumber>
#include <QWindow>

namespace {

// The program as main() puts it together, on the desktop's own modal host.
struct Program : ShownForm {
    std::unique_ptr<DialogOwner> owner = std::make_unique<DialogOwner>(*form);
    Program() {
        tk::Application::instance().setMainWindow(form->window);
        tk::Application::instance().setModalHost(nullptr);
    }
    ~Program() { owner.reset(); }
    QWindow* mainHandle() const { return tk::widgetOf(form->window)->windowHandle(); }

    // Opens the named dialog and gives it the focus, as a user's click in it would.
    QWidget* focusDialog(const QString& which) {
        if (which == "Form1")
            form->mnuEditToolbar.trigger();
        else if (which == "Form2")
            form->mnuPaletColor.trigger();
        else
            return tk::widgetOf(form->window);
        settle();
        return which == "Form1" ? tk::widgetOf(owner->form1()->window)
                                : tk::widgetOf(owner->form2()->window);
    }
};

} // namespace

class TransientTest : public QObject {
    Q_OBJECT
  private slots:
    void popupsAndBoxesBelongToTheMainWindow_data() {
        QTest::addColumn<QString>("focused");
        QTest::newRow("main window focused") << "main";
        QTest::newRow("customize dialog focused") << "Form1";
        QTest::newRow("palette dialog focused") << "Form2";
    }
    void popupsAndBoxesBelongToTheMainWindow() {
        QFETCH(QString, focused);
        Program p;
        QWidget* active = p.focusDialog(focused);
        active->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), active);

        QWindow* popupParent = nullptr;
        QTimer::singleShot(200, qApp, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupParent = popup->windowHandle()->transientParent();
                popup->close();
            }
        });
        p.form->mnuEditToolbar1.popup();
        QCOMPARE(popupParent, p.mainHandle());

        QWidget* boxParent = nullptr;
        QWindow* boxTransient = nullptr;
        QTimer::singleShot(200, qApp, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxParent = box->parentWidget();
                boxTransient = box->windowHandle()->transientParent();
                box->close();
            }
        });
        p.form->mnuAbout.trigger();
        QCOMPARE(boxParent, tk::widgetOf(p.form->window));
        QCOMPARE(boxTransient, p.mainHandle());
    }

    // The colour picker asked for while none of the program's windows is active, as an assistive
    // technology's action can: it still shows, on the screen, owned by a shown window or by none,
    // never by a hidden one, which would take it out of sight on a desktop that hides a hidden
    // window's dialogs.
    void colourPickerWithoutAnActiveWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("owner"); // "main", "Form2", "none"
        QTest::newRow("the palette dialog active") << "Form2"
                                                   << "Form2";
        QTest::newRow("the active window has just been hidden") << "hidden"
                                                                << "main";
        QTest::newRow("main window minimised") << "mainMinimised"
                                               << "none";
        QTest::newRow("main window hidden") << "mainHidden"
                                            << "none";
    }
    void colourPickerWithoutAnActiveWindow() {
        QFETCH(QString, how);
        QFETCH(QString, owner);
        Program p;
        p.focusDialog("Form2");
        Form2& palette = *p.owner->form2();
        QWidget* dialog = tk::widgetOf(palette.window);
        QWidget* main = tk::widgetOf(p.form->window);
        QWidget other;
        if (how == "Form2") {
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        } else {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            other.hide();
        }
        if (how == "mainMinimised") {
            dialog->showMinimized();
            main->showMinimized();
        } else if (how == "mainHidden") {
            dialog->hide();
            main->hide();
        }
        QApplication::processEvents();

        bool shown = false, onScreen = false;
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        QTimer::singleShot(200, qApp, [&] {
            QWidget* picker = QApplication::activeModalWidget();
            if (!picker)
                return;
            shown = picker->isVisible();
            parent = picker->parentWidget();
            onScreen = picker->screen()->availableGeometry().contains(picker->frameGeometry());
            picker->close();
        });
        palette.Command1.onClick();
        QVERIFY(shown);
        QVERIFY(onScreen);
        QWidget* const expected = owner == "main" ? main : owner == "Form2" ? dialog : nullptr;
        QCOMPARE(parent, expected);
    }

    // "Add to Custom Colors" in the picker: Qt keeps the custom colours with its own settings
    // writer, and that file goes into the program's folder, beside the program's own file, which
    // gets no key of them. Nothing is written beside the folder, where every Qt program of the
    // user would share it.
    void customColoursStayInTheProgramsFolder() {
        Program p;
        p.focusDialog("Form2");
        Form2& palette = *p.owner->form2();
        bool added = false;
        QTimer::singleShot(200, qApp, [&] {
            auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            for (QPushButton* button : picker->findChildren<QPushButton*>())
                if (button->text() == QColorDialog::tr("&Add to Custom Colors")) {
                    button->click();
                    added = true;
                }
            picker->setCurrentColor(QColor(0x12, 0x34, 0x56));
            picker->accept();
        });
        QVERIFY(!QDir(p.config.path() + "/Tessavine").exists()); // nothing saved yet
        palette.Command1.onClick();
        QVERIFY(added);
        // From Qt 6.9 the picker keeps its custom colours for the run and writes no file at all.
        const bool pickerWrites = QLibraryInfo::version() < QVersionNumber(6, 9);
        QCOMPARE(QFile::exists(p.config.path() + "/Tessavine/QtProject.conf"), pickerWrites);
        palette.window.close();
        const QDir config(p.config.path());
        QCOMPARE(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Tessavine"});
        const QString kept = config.filePath("Tessavine/QtProject.conf");
        QCOMPARE(QFile::exists(kept), pickerWrites);
        if (pickerWrites) {
            QSettings colours(kept, QSettings::IniFormat);
            QCOMPARE(colours.childGroups(), QStringList{"Qt"});
            QVERIFY(colours.contains("Qt/customColors/0"));
        }
        QFile own(p.config.settingsFile());
        QVERIFY(own.open(QIODevice::ReadOnly));
        QVERIFY(!own.readAll().contains("customColors"));
    }
};

TESSAVINE_TEST_MAIN(TransientTest)
#include "transient_test.moc"
