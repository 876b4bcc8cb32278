// SPDX-License-Identifier: MIT
#pragma once

// Shared by the widget tests: a modal host that records what was asked and answers as scripted,
// and a main() that creates the program's application object.

#include "toolkit/application.h"
#include "toolkit/pane/pane.h"
#include "toolkit/widgets/menu.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScriptedModal : public tk::ModalHost {
  public:
    struct Message {
        std::string text;
        int style;
        std::string title;
    };
    std::vector<Message> messages;
    std::function<void()> whileMessageShown;

    struct Question {
        std::string text;
        int style;
        std::vector<std::string> choices;
        std::string title;
    };
    std::vector<Question> questions;
    std::deque<std::size_t> answers; // when none is left, the last choice (Escape)
    std::function<void()> whileQuestionShown;

    std::vector<std::string> popups;                         // names of the menus popped up
    std::vector<std::optional<tk::ScreenPoint>> popupPlaces; // none: at the pointer
    std::function<void(tk::Menu&)> choose; // picks an item, or leaves the popup closed

    std::vector<tk::Colour> pickerStarts;
    std::deque<std::optional<tk::Colour>> pickerAnswers; // nullopt cancels
    bool pickerFails = false;

    void messageBox(const std::string& text, int style, const std::string& title) override {
        messages.push_back({text, style, title});
        if (whileMessageShown)
            whileMessageShown();
    }
    std::size_t ask(const std::string& text, int style, const std::vector<std::string>& choices,
                    const std::string& title) override {
        questions.push_back({text, style, choices, title});
        if (whileQuestionShown)
            whileQuestionShown();
        if (answers.empty())
            return choices.size() - 1;
        const std::size_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<tk::Colour> pickColour(tk::Colour initial, const std::string&) override {
        pickerStarts.push_back(initial);
        if (pickerFails)
            throw std::runtime_error("picker failed");
        if (pickerAnswers.empty())
            return std::nullopt;
        auto answer = pickerAnswers.front();
        pickerAnswers.pop_front();
        return answer;
    }
    void popupMenu(tk::Menu& menu) override {
        popups.push_back(menu.name());
        popupPlaces.push_back(std::nullopt);
        if (choose)
            choose(menu);
    }
    void popupMenuAt(tk::Menu& menu, tk::ScreenPoint at) override {
        popups.push_back(menu.name());
        popupPlaces.push_back(at);
        if (choose)
            choose(menu);
    }
};

// Gives the test process its own settings directory so nothing reaches the real home.
class IsolatedConfig {
  public:
    IsolatedConfig() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    QString path() const { return dir.path(); }
    QString settingsFile() const { return dir.path() + "/Tessavine/Tessavine.conf"; }

  private:
    QTemporaryDir dir;
};

// The element of this name on a pane, or null: the program binds its elements once, by handle.
inline tk::Element* findElement(const tk::PicturePane& pane, std::string_view name) {
    for (const auto& element : pane.elements())
        if (element->name() == name)
            return element.get();
    return nullptr;
}

// The item of this name in a menu or its submenus, or null.
inline tk::MenuItem* findItem(const tk::Menu& menu, std::string_view name) {
    for (const auto& item : menu.items()) {
        if (item->name() == name)
            return item.get();
        if (const auto* submenu = dynamic_cast<const tk::Menu*>(item.get()))
            if (tk::MenuItem* found = findItem(*submenu, name))
                return found;
    }
    return nullptr;
}

// Mouse events as the window system delivers them, sent straight to the widget.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}
inline void moveTo(QWidget* widget, QPoint at, Qt::MouseButtons held = {}) {
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, held);
}
inline void press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonPress, at, button, button);
}
inline void release(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}
inline void click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    press(widget, at, button);
    release(widget, at, button);
}
// What a widget receives for a double-click: press, release, then the second press only as a
// double-click event (Qt drops the press it made the double-click of), then its release.
inline void doublePress(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    click(widget, at, button);
    sendMouse(widget, QEvent::MouseButtonDblClick, at, button, button);
}
inline void doubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    doublePress(widget, at, button);
    release(widget, at, button);
}
// Lets queued repaints reach the screen; painting on some platforms waits for a short timer.
inline void settle() {
    QCoreApplication::processEvents();
    QTest::qWait(100);
}

// Waits for a repaint that a change has asked for, then gives what the pane painted as a region.
inline QRegion paintedAfterChange(const tk::PicturePane& pane) {
    for (int waited = 0; pane.paintLog().empty() && waited < 3000; waited += 10)
        QTest::qWait(10);
    settle();
    QRegion painted;
    for (const tk::PixelRect& r : pane.paintLog())
        painted += QRect(r.x, r.y, r.width, r.height);
    return painted;
}

// Counts every event delivered to anything in the application while it is installed, so that a
// test sees whether an action posted something, started a timer or woke the event loop.
class EventCounter : public QObject {
  public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList seen; // "Receiver's class: event type", in order
    QList<QPair<QObject*, QEvent::Type>> deliveries;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        deliveries.append({watched, event->type()});
        seen << QStringLiteral("%1: %2")
                    .arg(QString::fromLatin1(watched->metaObject()->className()))
                    .arg(int(event->type()));
        return false;
    }
};

// What the event loop delivers once the moves already sent have been handled.
inline QStringList deliveredAfterwards() {
    EventCounter counter;
    QCoreApplication::processEvents();
    QTest::qWait(50);
    return counter.seen;
}

#define TESSAVINE_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                              \
        tk::Application app(argc, argv);                                                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
