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

    void theColourPickersFieldsAnswerEveryQuery() {
        QColorDialog picker(QColor(255, 0, 0));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QList<Field> fields = fieldsOf(&picker);
        // The HTML field and the spin boxes of hue, saturation, value, red, green and blue.
        QVERIFY2(fields.size() >= 7, qPrintable(QString::number(fields.size())));
        askAll(fields, {"#ff0000", "", "#f"});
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
