// SPDX-License-Identifier: MIT
// Every text field the program shows answers every text query a screen reader can ask (each
// boundary at every offset, the end and the cursor included) at once. A query that never returns
// ends the test with a failure that names it, instead of hanging the suite.

#include "dialogs/dialog_owner.h"
#include "strip_fixture.h"
#include "toolkit/widgets/qt_controls.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QLineEdit>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr qint64 LimitMs = 100;

// Ends the process, naming the query, when a query runs far past its limit: a hang would never
// reach the check after it.
class Watchdog {
  public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!stopping_) {
                  if (running_.empty()) {
                      wake_.wait(lock);
                      continue;
                  }
                  const auto started = started_;
                  if (wake_.wait_until(lock, started + std::chrono::seconds(5)) ==
                          std::cv_status::timeout &&
                      !running_.empty() && started_ == started) {
                      std::fprintf(stderr, "FAIL! never returned: %s\n", running_.c_str());
                      std::_Exit(1);
                  }
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void begin(std::string what) {
        std::lock_guard lock(mutex_);
        running_ = std::move(what);
        started_ = std::chrono::steady_clock::now();
        wake_.notify_all();
    }
    void end() {
        std::lock_guard lock(mutex_);
        running_.clear();
        wake_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string running_;
    std::chrono::steady_clock::time_point started_;
    bool stopping_ = false;
    std::thread thread_;
};

const QList<QPair<QAccessible::TextBoundaryType, const char*>> Boundaries = {
    {QAccessible::CharBoundary, "char"},         {QAccessible::WordBoundary, "word"},
    {QAccessible::SentenceBoundary, "sentence"}, {QAccessible::ParagraphBoundary, "paragraph"},
    {QAccessible::LineBoundary, "line"},         {QAccessible::NoBoundary, "none"}};

enum class Query { At, Before, After };
const QList<QPair<Query, const char*>> Queries = {{Query::At, "textAtOffset"},
                                                  {Query::Before, "textBeforeOffset"},
                                                  {Query::After, "textAfterOffset"}};

// Runs every query on the field; returns the first that took too long or gave offsets outside
// the text, empty when all were fine.
QString askEverything(Watchdog& watchdog, const QString& field, QAccessibleTextInterface& text) {
    const int count = text.characterCount();
    for (const auto& [query, queryName] : Queries)
        for (const auto& [boundary, boundaryName] : Boundaries)
            // -2 is the cursor, -1 the end, as assistive technology passes them.
            for (int offset = -2; offset <= count; ++offset) {
                const QString what = QStringLiteral("%1: %2(%3, %4) of %5 characters")
                                         .arg(field, queryName)
                                         .arg(offset)
                                         .arg(boundaryName)
                                         .arg(count);
                int start = -3, end = -3;
                QElapsedTimer timer;
                watchdog.begin(what.toStdString());
                timer.start();
                switch (query) {
                case Query::At:
                    text.textAtOffset(offset, boundary, &start, &end);
                    break;
                case Query::Before:
                    text.textBeforeOffset(offset, boundary, &start, &end);
                    break;
                case Query::After:
                    text.textAfterOffset(offset, boundary, &start, &end);
                    break;
                }
                const qint64 took = timer.elapsed();
                watchdog.end();
                if (took > LimitMs)
                    return what + QStringLiteral(" took %1 ms").arg(took);
                const bool none = start == -1 && end == -1;
                if (!none && !(0 <= start && start <= end && end <= count))
                    return what + QStringLiteral(" gave %1..%2").arg(start).arg(end);
            }
    return {};
}

struct Field {
    QString name;
    QWidget* widget;
};

// The line edits and spin boxes of a window, as a screen reader meets them.
QList<Field> fieldsOf(QWidget* window) {
    QList<Field> fields;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(w) ||
            (qobject_cast<QLineEdit*>(w) && w->objectName() != "qt_spinbox_lineedit"))
            fields.push_back({QString::fromLatin1(w->metaObject()->className()), w});
    }
    return fields;
}

} // namespace

class TextQueriesTest : public QObject {
    Q_OBJECT

    Watchdog watchdog;

    void askAll(const QList<Field>& fields, const QStringList& texts) {
        QVERIFY(!fields.isEmpty());
        for (const Field& field : fields) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field.widget);
            QVERIFY(iface);
            QAccessibleTextInterface* text = iface->textInterface();
            QVERIFY2(text, qPrintable(field.name + " has no text interface"));
            auto* edit = qobject_cast<QLineEdit*>(field.widget);
            for (const QString& content : edit ? texts : QStringList{QString()}) {
                if (edit) {
                    edit->setText(content);
                    edit->end(false); // the cursor past the end, as End leaves it
                }
                const QString fault = askEverything(watchdog, field.name, *text);
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
            }
        }
    }

  private slots:
    void theSampleAnswersEveryQuery() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        QWidget* window = tk::widgetOf(owner.form2()->window);
        QWidget* sample = tk::widgetOf(owner.form2()->Text1);
        const QList<Field> fields = fieldsOf(window);
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields[0].widget, sample);
        askAll(fields, {"Text1", "", "x", "Two words. And a second sentence."});
        // The end is an empty word where the text ends; the words before it are whole.
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(sample)->textInterface();
        int start = -3, end = -3;
        static_cast<QLineEdit*>(sample)->setText("Text1");
        QCOMPARE(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), QString());
        QCOMPARE(std::pair(start, end), std::pair(5, 5));
        QCOMPARE(text->textAtOffset(2, QAccessible::WordBoundary, &start, &end), QString("Text1"));
        QCOMPARE(std::pair(start, end), std::pair(0, 5));
        QCOMPARE(text->textBeforeOffset(5, QAccessible::WordBoundary, &start, &end),
                 QString("Text1"));
        // Everything else a screen reader sees of it is Qt's own.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(sample);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), QString("Sample"));
        QCOMPARE(iface->text(QAccessible::Value), QString("Text1"));
        QVERIFY(iface->editableTextInterface());
        QCOMPARE(iface->parent()->indexOfChild(iface) >= 0, true);
    }

    // Offsets count characters, as assistive technology means them, not UTF-16 units: a character
    // outside the Basic Multilingual Plane is one offset, never half of one.
    void offsetsCountCharacters_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("wordOffset");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("wordStart");
        QTest::addColumn<int>("wordEnd");
        QTest::newRow("plain") << "Text1 two" << 7 << "two" << 6 << 9;
        QTest::newRow("emoji first and last")
            << QString::fromUtf8("\xF0\x9F\x98\x80 world \xF0\x9F\x98\x80") << 3 << "world" << 2
            << 7;
        QTest::newRow("mathematical letters")
            << QString::fromUtf8("\xF0\x9D\x90\x87\xF0\x9D\x90\x9E x \xF0\x9D\x94\xB8 end") << 7
            << "end" << 7 << 10;
        QTest::newRow("mixed") << QString::fromUtf8(
                                      "Smile \xF0\x9F\x98\x80 and \xF0\x9D\x92\xB3 marks.")
                               << 14 << "marks" << 14 << 19;
    }
    void offsetsCountCharacters() {
        QFETCH(QString, content);
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        auto* sample = static_cast<QLineEdit*>(tk::widgetOf(owner.form2()->Text1));
        sample->setText(content);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(sample)->textInterface();
        const QList<uint> characters = content.toUcs4();
        const int count = int(characters.size());
        QCOMPARE(text->characterCount(), count);
        QCOMPARE(text->text(0, count), content);
        int start = -3, end = -3;
        for (int i = 0; i < count; ++i) {
            const QString one =
                QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[i]), 1);
            QCOMPARE(text->text(i, i + 1), one);
            QCOMPARE(text->textAtOffset(i, QAccessible::CharBoundary, &start, &end), one);
            QCOMPARE(std::pair(start, end), std::pair(i, i + 1));
            text->setCursorPosition(i);
            QCOMPARE(text->cursorPosition(), i);
            QCOMPARE(sample->text().left(sample->cursorPosition()).toUcs4().size(), i);
        }
        QCOMPARE(text->textAtOffset(-1, QAccessible::CharBoundary, &start, &end), QString());
        text->setSelection(0, 1, count);
        QCOMPARE(sample->selectedText().toUcs4(), characters.mid(1));
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, count));
        QFETCH(int, wordOffset);
        QFETCH(QString, word);
        QFETCH(int, wordStart);
        QFETCH(int, wordEnd);
        QCOMPARE(text->textAtOffset(wordOffset, QAccessible::WordBoundary, &start, &end), word);
        QCOMPARE(std::pair(start, end), std::pair(wordStart, wordEnd));
        QCOMPARE(text->textBeforeOffset(count, QAccessible::CharBoundary, &start, &end),
                 QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[count - 1]), 1));
        QCOMPARE(std::pair(start, end), std::pair(count - 1, count));
        QCOMPARE(text->textAfterOffset(0, QAccessible::CharBoundary, &start, &end),
                 QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[1]), 1));
        QCOMPARE(std::pair(start, end), std::pair(1, 2));
        // Edited through assistive technology, whole characters go and come.
        QAccessibleEditableTextInterface* editable =
            QAccessible::queryAccessibleInterface(sample)->editableTextInterface();
        editable->deleteText(count - 1, count);
        QCOMPARE(sample->text().toUcs4(), characters.mid(0, count - 1));
        editable->insertText(
            count - 1,
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&characters[count - 1]), 1));
        QCOMPARE(sample->text(), content);
        editable->replaceText(0, count, QStringLiteral("x"));
        QCOMPARE(sample->text(), QStringLiteral("x"));
        sample->setText(content);
        // The last character's rectangle is the last one drawn, not half of a pair.
        QVERIFY(text->characterRect(count - 1).isValid());
        QCOMPARE(text->offsetAtPoint(text->characterRect(count - 1).center()), count - 1);
    }

    // The field's look is one run over its whole text, whatever offset is asked, so that a screen
    // reader reads the text to its end; each attribute is a name and a value.
    void attributesCoverTheWholeText() {
        ShownForm s;
        DialogOwner owner(*s.form);
        s.form->mnuPaletColor.trigger();
        settle();
        auto* sample = static_cast<QLineEdit*>(tk::widgetOf(owner.form2()->Text1));
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(sample)->textInterface();
        QFont font = sample->font();
        font.setFamily("Odd;Name:x");
        sample->setFont(font);
        for (const QString& content :
             {QStringLiteral("Text1"), QString(), QString::fromUtf8("#000000 \xF0\x9F\x98\x80")}) {
            sample->setText(content);
            const int count = text->characterCount();
            for (int offset = -2; offset <= count; ++offset) {
                int start = -3, end = -3;
                const QString look = text->attributes(offset, &start, &end);
                QCOMPARE(std::pair(start, end), std::pair(0, count));
                const QStringList items = look.split(';', Qt::SkipEmptyParts);
                QVERIFY2(items.size() >= 4, qPrintable(look));
                for (const QString& item : items)
                    QVERIFY2(item.split(':', Qt::SkipEmptyParts).size() == 2, qPrintable(look));
                QVERIFY2(
                    items.contains(QStringLiteral("font-weight:%1").arg(sample->font().weight())),
                    qPrintable(look));
                const QColor base = sample->palette().color(QPalette::Base);
                QVERIFY2(items.contains(QStringLiteral("background-color:rgb(%1,%2,%3)")
                                            .arg(base.red())
                                            .arg(base.green())
                                            .arg(base.blue())),
                         qPrintable(look));
            }
            int start = -3, end = -3;
            QCOMPARE(text->attributes(count + 1, &start, &end), QString());
            QCOMPARE(std::pair(start, end), std::pair(-1, -1));
        }
    }

    // The strip's hint is shown text: read as text, word by word, not only by its name.
    void theHintAnswersEveryQuery() {
        ShownForm s;
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(s.pane());
        QAccessibleInterface* hint = nullptr;
        for (int i = 0; i < pane->childCount(); ++i)
            if (pane->child(i)->role() == QAccessible::StaticText)
                hint = pane->child(i);
        QVERIFY(hint);
        const QString caption = hint->text(QAccessible::Name);
        QCOMPARE(caption,
                 QStringLiteral("Кликните правой кнопкой мыши или дабл кликом (Right Click)"));
        QAccessibleTextInterface* text = hint->textInterface();
        QVERIFY(text);
        const QString fault = askEverything(watchdog, "hint", *text);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const int count = int(caption.size());
        QCOMPARE(text->characterCount(), count);
        QCOMPARE(text->text(0, count), caption);
        QCOMPARE(text->text(9, 15), QStringLiteral("правой"));
        struct Item {
            int offset;
            QAccessible::TextBoundaryType boundary;
            Query query;
            const char* text;
            int start, end;
        };
        const Item items[] = {
            {0, QAccessible::WordBoundary, Query::At, "Кликните", 0, 8},
            {11, QAccessible::WordBoundary, Query::At, "правой", 9, 15},
            {9, QAccessible::WordBoundary, Query::Before, " ", 8, 9},
            {9, QAccessible::WordBoundary, Query::After, " ", 15, 16},
            {0, QAccessible::CharBoundary, Query::At, "К", 0, 1},
            {count, QAccessible::CharBoundary, Query::Before, ")", count - 1, count},
            {count - 1, QAccessible::CharBoundary, Query::After, "", -1, -1},
            {0, QAccessible::WordBoundary, Query::Before, "", -1, -1},
            {count, QAccessible::WordBoundary, Query::At, "", count, count},
            {5, QAccessible::LineBoundary, Query::At, nullptr, 0, count},
            {5, QAccessible::SentenceBoundary, Query::At, nullptr, 0, count},
        };
        for (const Item& item : items) {
            int start = -3, end = -3;
            const QString got =
                item.query == Query::At
                    ? text->textAtOffset(item.offset, item.boundary, &start, &end)
                : item.query == Query::Before
                    ? text->textBeforeOffset(item.offset, item.boundary, &start, &end)
                    : text->textAfterOffset(item.offset, item.boundary, &start, &end);
            const QString wanted = item.text ? QString::fromUtf8(item.text) : caption;
            QCOMPARE(got, wanted);
            QCOMPARE(std::pair(start, end), std::pair(item.start, item.end));
        }
        int start = -3, end = -3;
        text->attributes(20, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, count));
        QCOMPARE(text->selectionCount(), 0);
        // Icons have no text of their own.
        QVERIFY(!pane->child(0)->textInterface());
    }

    void theColourPickersFieldsAnswerEveryQuery() {
        QColorDialog picker(QColor(255, 0, 0));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QList<Field> fields = fieldsOf(&picker);
        // The HTML field and the spin boxes of hue, saturation, value, red, green and blue.
        QVERIFY2(fields.size() >= 7, qPrintable(QString::number(fields.size())));
        askAll(fields, {"#ff0000", "", "#f"});
        // Each is read whole: one attribute run covers its text.
        for (const Field& field : fields) {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(field.widget)->textInterface();
            if (auto* edit = qobject_cast<QLineEdit*>(field.widget))
                edit->setText("#000000");
            const int count = text->characterCount();
            QVERIFY(count > 0);
            for (int offset = 0; offset <= count; ++offset) {
                int start = -3, end = -3;
                text->attributes(offset, &start, &end);
                QCOMPARE(std::pair(start, end), std::pair(0, count));
            }
        }
        for (const Field& field : fields) {
            if (!qobject_cast<QAbstractSpinBox*>(field.widget))
                continue;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field.widget);
            QCOMPARE(iface->role(), QAccessible::SpinBox);
            QVERIFY(iface->valueInterface());
        }
    }
};

TESSAVINE_TEST_MAIN(TextQueriesTest)
#include "text_queries_test.moc"
