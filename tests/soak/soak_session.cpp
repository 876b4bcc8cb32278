// SPDX-License-Identifier: MIT
#include "soak_session.h"

#include "dialogs/dialog_owner.h"
#include "main/mdi_form1.h"
#include "main/stored_positions.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/stored_values.h"
#include "settings/text_forms.h"
#include "tests/strip_coordinates.h"
#include "tests/test_support.h"
#include "toolkit/application.h"
#include "toolkit/platform/qt_bridge.h"
#include "toolkit/widgets/qt_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <bit>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

namespace soak {

namespace {

// The two layouts, in key-table order: Image1..Image8, Shape1, Shape2, Line3 X1 and X2, Line8 X1
// and X2, Shape5(0)..Shape5(7).
constexpr Positions PresentLayout = {1780, 2140, 2500, 130,  1420, 1000, 710, 420,
                                     1290, 2820, 1300, 1300, 2840, 2840, 110, 390,
                                     670,  960,  1390, 1760, 2130, 2480};
// Kept as numbers because the shift from the present layout is not uniform: Image4 moves by 340,
// Image1 by 320 and Image8 by 290. The fourth entry, -210, is the Left by which checkRules knows a
// removed first icon.
constexpr Positions RemovedLayout = {1460, 1820, 2180, -210, 1100, 710,  420,  130,
                                     990,  2530, 1010, 1010, 2550, 2550, -190, 110,
                                     390,  680,  1070, 1430, 1800, 2150};

Positions designLayout() {
    Positions p{};
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = stripRows()[i].design.position;
    return p;
}

// Numbers parted by spaces, in key-table order, so a failure message can be set beside the layout
// tables above.
std::string text(const Positions& p) {
    std::ostringstream out;
    for (std::size_t i = 0; i < p.size(); ++i)
        out << (i ? " " : "") << p[i];
    return out.str();
}

// The codes are bits and may be combined: 5 gives Shift and Alt.
Qt::KeyboardModifiers modifiersOf(int code) {
    Qt::KeyboardModifiers m;
    if (code & 1)
        m |= Qt::ShiftModifier;
    if (code & 2)
        m |= Qt::ControlModifier;
    if (code & 4)
        m |= Qt::AltModifier;
    return m;
}

// Any code other than 2 or 4 counts as the left button.
Qt::MouseButton buttonOf(int code) {
    return code == 2 ? Qt::RightButton : code == 4 ? Qt::MiddleButton : Qt::LeftButton;
}

// The modifiers use the same bits as an event's; text is what the key types, empty for keys that
// type nothing.
struct KeyStroke {
    int key;
    int modifiers;
    const char* text;
};

// What a user's keyboard sends where the program takes keys: focus movement, check box and button
// keys, access keys of the menus and buttons, the context-menu keys, and some plain typing.
constexpr KeyStroke KeyStrokes[] = {
    {Qt::Key_Tab, 0, "\t"},     {Qt::Key_Backtab, 1, ""}, {Qt::Key_Space, 0, " "},
    {Qt::Key_Return, 0, "\r"},  {Qt::Key_Enter, 0, "\r"}, {Qt::Key_Escape, 0, "\x1b"},
    {Qt::Key_Left, 0, ""},      {Qt::Key_Right, 0, ""},   {Qt::Key_Up, 0, ""},
    {Qt::Key_Down, 0, ""},      {Qt::Key_Home, 0, ""},    {Qt::Key_End, 0, ""},
    {Qt::Key_F10, 0, ""},       {Qt::Key_F10, 1, ""},     {Qt::Key_Menu, 0, ""},
    {Qt::Key_Alt, 4, ""},       {Qt::Key_O, 4, ""},       {Qt::Key_F, 4, ""},
    {Qt::Key_V, 4, ""},         {Qt::Key_P, 4, ""},       {Qt::Key_A, 4, ""},
    {Qt::Key_H, 4, ""},         {Qt::Key_C, 4, ""},       {Qt::Key_R, 4, ""},
    {Qt::Key_N, 4, ""},         {Qt::Key_S, 4, ""},       {Qt::Key_O, 0, "o"},
    {Qt::Key_H, 0, "h"},        {Qt::Key_X, 0, "x"},      {Qt::Key_1, 0, "1"},
    {Qt::Key_Backspace, 0, ""}, {Qt::Key_Delete, 0, ""},
};

// Menu-bar commands as a user chooses them; the popup's items come through the modal seam.
tk::MenuItem& menuCommand(MDIForm1& f, std::size_t choice) {
    tk::MenuItem* const commands[] = {&f.mnuHideToolbar, &f.mnuPaletColor, &f.mnuAbout, &f.mnuOpen,
                                      &f.mnuNew,         &f.mnuSave,       &f.mnuPrint, &f.mnuExit};
    return *commands[choice % std::size(commands)];
}

struct PaletteValues {
    tk::Colour preview = 0, sample = 0;
    std::string fontName;
    double fontSize = 0;
};

// Keeps the 32 bits and changes only the sign they are read with, so a colour with its top bit set
// becomes a negative number instead of being clamped.
std::int32_t asStored(tk::Colour c) {
    return std::bit_cast<std::int32_t>(c);
}

} // namespace

// Answers the program's modal questions from the event being run, and checks what it was asked.
class SoakModal : public tk::ModalHost {
  public:
    // Runs while State is still being built, because the modal host is one of its members, so it
    // may store the reference but not use it.
    explicit SoakModal(Session::State& state) : state_(state) {}
    void messageBox(const std::string& text, int style, const std::string& title) override;
    // Every save of the soak succeeds, so nothing is ever asked: a question breaks a rule.
    std::size_t ask(const std::string& text, int style, const std::vector<std::string>& choices,
                    const std::string& title) override;
    std::optional<tk::Colour> pickColour(tk::Colour initial, const std::string& title) override;
    void popupMenu(tk::Menu& menu) override;
    // From Shift+F10 or the Menu key: the same popup and the same answers.
    void popupMenuAt(tk::Menu& menu, tk::ScreenPoint) override { popupMenu(menu); }

  private:
    Session::State& state_;
};

struct Session::State {
    // Declared first and so destroyed last, after the form and dialogs that may still write to it.
    QTemporaryDir home;
    SoakModal modal{*this};
    std::unique_ptr<MDIForm1> form;
    // Built on the form, so it has to go before the form does; stop and the member order both see
    // to that.
    std::unique_ptr<DialogOwner> owner;

    // The modal callbacks run in the middle of an event and read their answer from its choice.
    Event current;
    std::string failure;
    // Points at the session's counter and has to be set before the first check, which writes
    // through it.
    long long* rules = nullptr;

    // What the window system knows of the pointer.
    Qt::MouseButtons held;
    // Becomes null by itself when the window is destroyed, and mouse then falls back to the window
    // under the pointer.
    QPointer<QWindow> grab;
    // Milliseconds of simulated time, passed to Qt as the mouse timestamp. It moves by the events'
    // gaps and not by real time, so double-clicks pair up the same way on a slow machine.
    int clock = 0;

    Positions design = designLayout();
    Positions restored = designLayout(); // what the last start read back
    Positions previous = designLayout();
    std::optional<PaletteValues> palette; // while Form2 is open, what it shows
    // Used by checkRules to tell a newly opened dialog from one it has already seen. The pointer
    // clears itself on deletion, so a new dialog at the same address is still noticed.
    QPointer<QWidget> lastForm1;
    QPointer<QWidget> lastForm2;

    // How often the run reached what matters, so that a report shows the soak got there.
    struct Reached {
        long long popups = 0, toggles = 0, iconOpenClicks = 0, form1Opened = 0, form2Opened = 0,
                  messages = 0, picks = 0, handEdited = 0, damaged = 0;
    } reached;

    QString settingsFile() const { return home.path() + "/Tessavine/Tessavine.conf"; }

    // Keeps the first failure, since later ones may just follow from it. The text before the colon
    // is what shrink compares, so changing details belong in seen.
    void fail(const std::string& rule, const std::string& seen) {
        if (failure.empty())
            failure = rule + ": " + seen;
    }
    // Counts the rule whether or not it holds, and does not stop the caller: the checks after a
    // broken one still run.
    void check(bool holds, const std::string& rule, const std::string& seen = {}) {
        ++*rules;
        if (!holds)
            fail(rule, seen);
    }

    Positions positions() const {
        Positions p{};
        for (std::size_t i = 0; i < p.size(); ++i) {
            const StoredPosition& stored = StoredPositions[i];
            p[i] = coordinateOf(*findElement(form->Picture1, stored.element), stored.property);
        }
        return p;
    }

    // Events are processed after show so that the window is laid out before its positions are
    // read. Setting previous to the same values keeps the first checkRules from seeing a change,
    // and clearing the palette keeps it from checking a dialog of the last run.
    void start() {
        form = std::make_unique<MDIForm1>();
        owner = std::make_unique<DialogOwner>(*form);
        form->show();
        QCoreApplication::processEvents();
        restored = previous = positions();
        palette.reset();
    }

    // The owner goes before the form it was built on. Posted deletions are sent by name because
    // plain event processing can leave them waiting, and a leftover dialog would be counted in the
    // next run. Buttons and grab are cleared so that the new window starts with nothing held.
    void stop() {
        owner.reset();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        held = {};
        grab = nullptr;
    }

    QWidget* mainWidget() const { return tk::widgetOf(form->window); }
    // Null for a dialog that is not open, which callers take as nothing to aim at.
    QWidget* surface(Surface s) const {
        switch (s) {
        case Surface::Main:
            return mainWidget();
        case Surface::Form1:
            return owner->form1() ? tk::widgetOf(owner->form1()->window) : nullptr;
        case Surface::Form2:
            return owner->form2() ? tk::widgetOf(owner->form2()->window) : nullptr;
        }
        return nullptr;
    }

    // The part's rectangle in its window's coordinates, or nothing when it is not there to aim at.
    std::optional<QRect> partRect(const Event& e, QWidget* top) {
        auto of = [top](QWidget* w) -> std::optional<QRect> {
            if (!w)
                return std::nullopt;
            return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
        };
        auto onPane = [this, top](QRect r) {
            QWidget* pane = tk::widgetOf(form->Picture1);
            return QRect(pane->mapTo(top, r.topLeft()), r.size());
        };
        auto px = [](float twips) { return tk::toPixels(twips); };
        switch (e.part) {
        case Part::Anywhere:
            return top->rect();
        case Part::Strip:
            return of(tk::widgetOf(form->Picture1));
        case Part::Icon: {
            const tk::Image* const icons[] = {&form->Image4, &form->Image8, &form->Image7,
                                              &form->Image6, &form->Image5, &form->Image1,
                                              &form->Image2, &form->Image3};
            const tk::Image& image = *icons[e.index];
            return onPane(QRect(px(image.left()), px(image.top()), 16, 16));
        }
        case Part::Label: {
            const tk::Label& l = form->Label1;
            return onPane(QRect(px(l.left()), px(l.top()), px(l.width()), px(l.height())));
        }
        case Part::Documents:
            return of(tk::documentAreaOf(form->window));
        case Part::Toolbar:
            return of(tk::bottomToolbarOf(form->window));
        default:
            break;
        }
        if (e.surface == Surface::Form1) {
            Form1& f = *owner->form1();
            if (e.part == Part::Check)
                return of(tk::widgetOf(f.Check1(e.index)));
            if (e.part == Part::Ok)
                return of(tk::widgetOf(f.Command1));
        } else if (e.surface == Surface::Form2) {
            Form2& f = *owner->form2();
            switch (e.part) {
            case Part::Swatch:
                return of(tk::widgetOf(f.PictureColor(e.index)));
            case Part::Sample:
                return of(tk::widgetOf(f.Text1));
            case Part::Colour:
                return of(tk::widgetOf(f.Command1));
            case Part::Ok:
                return of(tk::widgetOf(f.Command2));
            case Part::Arrow:
                return of(tk::widgetOf(f.Label1));
            case Part::Preview:
                return of(tk::widgetOf(f.Picture1));
            default:
                break;
            }
        }
        return top->rect(); // a part of the other dialog: anywhere on this one
    }

    // Where the event points, in global coordinates, or nothing when its window is not open.
    std::optional<QPoint> aim(const Event& e) {
        QWidget* top = surface(e.surface);
        // Covers a closed dialog and a hidden window alike; the event then does nothing.
        if (!top || !top->isVisible())
            return std::nullopt;
        const auto r = partRect(e, top);
        if (!r)
            return std::nullopt;
        // Multiplying before dividing keeps the precision. In a part 16 pixels wide, fx 500 gives
        // 8, 999 gives 15, the last pixel, and 1060 gives 16, just outside. Division rounds
        // towards zero, so a small negative fx can still land on pixel 0.
        const QPoint local(r->x() + r->width() * e.fx / 1000, r->y() + r->height() * e.fy / 1000);
        return top->mapToGlobal(local);
    }

    // Hands one window-system event to Qt. A press on a narrow window's menu-bar extension opens
    // its menu in a loop of its own, which would wait for a user forever: such a menu is closed
    // as a user's Escape would close it.
    bool delivering = false;
    template <typename Deliver> void deliver(Deliver&& send) {
        delivering = true;
        // The timer can fire only if send runs an event loop of its own. When send returns at
        // once, the flag is already false by the time the timer fires, and the callback leaves
        // later popups alone.
        QTimer::singleShot(0, qApp, [this] {
            if (!delivering)
                return;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        send();
        delivering = false;
    }

    // As the window system delivers it: while a button is held everything goes to the window
    // that took the first press; otherwise to the window under the pointer.
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButton button, QWindow* under,
               int modifiers) {
        // A drag that leaves the window still belongs to it. Without this the release would reach
        // another window and the first would go on believing the button is down.
        QWindow* to = held && grab ? grab.data() : under;
        if (!to)
            return;
        if (type == QEvent::MouseButtonPress) {
            // Set by the first button only; a second button pressed during a drag joins the same
            // grab.
            if (!held)
                grab = to;
            // Qt expects the state after the event, so a press already includes its button and a
            // release no longer does. That is why held changes before the delivery.
            held |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            held &= ~button;
        }
        const QPointF local = to->mapFromGlobal(QPointF(global));
        deliver([&] {
            qt_handleMouseEvent(to, local, QPointF(global), held, button, type,
                                modifiersOf(modifiers), clock);
        });
        // Done after the delivery, so the last release still goes to the window that took the
        // press.
        if (!held)
            grab = nullptr;
    }

    void key(QWindow* to, const KeyStroke& k, int extraModifiers) {
        const Qt::KeyboardModifiers m = modifiersOf(k.modifiers | extraModifiers);
        // A key held with Control or Alt is a shortcut and types nothing, so its text is left out.
        const QString t = m & (Qt::ControlModifier | Qt::AltModifier) ? QString() : k.text;
        deliver([&] { qt_handleKeyEvent(to, QEvent::KeyPress, k.key, m, t); });
        // A rule may break inside the press, for instance in a message box it opens; the release
        // is then left out.
        if (!failure.empty() || !to)
            return;
        deliver([&] { qt_handleKeyEvent(to, QEvent::KeyRelease, k.key, m, t); });
    }

    // Sent to the native window rather than the widget, the way a window system reports a click on
    // the close box. sendEvent returns after the event has been handled.
    void closeBox(QWidget* top) {
        QCloseEvent close;
        QCoreApplication::sendEvent(top->windowHandle(), &close);
    }

    PaletteValues paletteOf(Form2& f) const {
        return {f.Picture1.backColor(), f.Text1.backColor(), f.Text1.fontName(),
                f.Text1.fontSize()};
    }

    // The store as the next run will find it, read the way the program reads it.
    void checkStore(const std::optional<Positions>& strip,
                    const std::optional<PaletteValues>& dialog) {
        // The file names are taken before and after the read, because a store that rejects a file
        // may set it aside under another name. Such a change means it could not read what the
        // program had just written.
        const QStringList before = QDir(home.path() + "/Tessavine").entryList(QDir::Files);
        SettingsStore store;
        // A null strip or dialog skips its part, so a closing palette can be checked without the
        // strip.
        for (std::size_t i = 0; strip && i < strip->size(); ++i) {
            const KeyRow& row = stripRows()[i];
            const auto stored = store.find(kApplicationTitle, row.section, row.key);
            // A missing key and text that is no number both end as an empty value and break the
            // rule below.
            const auto value = stored ? parsePosition(*stored) : std::nullopt;
            check(value && *value == (*strip)[i], "the store holds the strip",
                  std::string(row.section) + "/" + std::string(row.key) + " is " +
                      (stored ? "\"" + *stored + "\"" : "missing") + ", the strip had " +
                      std::to_string((*strip)[i]));
        }
        if (dialog) {
            // Compares text and not values, using the program's own formatting functions, so a
            // change of format breaks the rule even when the number is equal. The number names a
            // row of the key table.
            auto is = [&](int number, const std::string& expected) {
                const KeyRow& row = keyRow(number);
                const auto stored = store.find(kApplicationTitle, row.section, row.key);
                check(stored == expected, "the palette writes what it showed",
                      std::string(row.key) + " is \"" + stored.value_or("(missing)") +
                          "\", the dialog had \"" + expected + "\"");
            };
            is(23, colourText(asStored(dialog->preview)));
            is(24, colourText(asStored(dialog->sample)));
            is(25, fontSizeText(dialog->fontSize));
            is(27, dialog->fontName);
        }
        const QStringList after = QDir(home.path() + "/Tessavine").entryList(QDir::Files);
        check(before == after, "the store reads its own file",
              "reading it changed the files to " + after.join(' ').toStdString());
    }
};

// What a person, another program or a failing disk leaves in the settings file between runs.
class Tamper {
  public:
    // Seeded from the event's choice, so the same event edits or damages the file in the same way
    // on each replay.
    Tamper(Session::State& state, std::uint32_t variant) : state_(state), random_(variant) {}

    // Some keys left out, some moved, some no numbers at all; what the next start should show.
    Positions editByHand() {
        static constexpr const char* Unusable[] = {"abc", "12px", "--5", "9999999999", "", "1.2.3"};
        // Starts from the design because a key that is left out or unusable should leave its
        // element there; only the usable values below overwrite an entry.
        Positions expected = designLayout();
        QByteArray file;
        QByteArray section;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const KeyRow& row = stripRows()[i];
            QByteArray value;
            // Of six equal cases, two leave the key out, two write a whole number, one writes a
            // half and one writes text that is no usable position.
            switch (pick(6)) {
            case 0:
            case 1:
                continue;
            case 2:
            case 3: {
                // Whole numbers run from -3000 to 8999. For this one key a third of them are
                // exactly -210, which an even draw would almost never hit and which is the Left
                // that stands for a removed first icon.
                const int whole =
                    row.key == "MainLeft4" && pick(3) == 0 ? -210 : pick(12000) - 3000;
                value = QByteArray::number(whole);
                expected[i] = float(whole);
                break;
            }
            case 4: {
                // A half is exact in a float and in one decimal, so the value read back can be
                // compared for equality.
                const float half = float(pick(12000) - 3000) + 0.5f;
                value = QByteArray::number(double(half), 'f', 1);
                expected[i] = half;
                break;
            }
            default:
                value = Unusable[pick(std::size(Unusable))];
                break;
            }
            // A header is written when the section changes from the last key written, so
            // neighbouring keys share one and a section whose keys were all left out gets none.
            if (section != QByteArray(row.section.data(), qsizetype(row.section.size()))) {
                section = QByteArray(row.section.data(), qsizetype(row.section.size()));
                file += "[" + section + "]\n";
            }
            file += QByteArray(row.key.data(), qsizetype(row.key.size())) + "=" + value + "\n";
        }
        // Half the files also carry colour and font settings. They are not part of the returned
        // positions, so the start is checked with and without them but not against them.
        if (pick(2) == 0)
            file += "[Color]\n1=" + QByteArray::number(pick(1 << 24)) +
                    "\n[Config]\nFontSize=" + QByteArray::number(pick(40)) +
                    "\nFontName=DejaVu Sans\n";
        put(file);
        return expected;
    }

    // The last file with bytes that no settings file can hold put in somewhere.
    QByteArray damage() {
        // Works on what the last run really wrote, so the damage sits among genuine keys.
        QByteArray bytes = current();
        static constexpr std::string_view Damage[] = {std::string_view("\0", 1), "\xff\xfe",
                                                      "\xc3\x28"};
        // The zero byte is given with its length, since a view made from a plain literal would end
        // before it and be empty.
        const std::string_view d = Damage[pick(std::size(Damage))];
        // One more than the size, so the bytes can also go at the very end, and an empty file
        // still has one place.
        bytes.insert(qsizetype(pick(int(bytes.size()) + 1)), d.data(), qsizetype(d.size()));
        put(bytes);
        return bytes;
    }

  private:
    // The number of values must not be zero. Each call uses up one draw, so adding or moving a
    // call changes what a kept sequence does to the file.
    int pick(std::size_t n) { return int(random_() % n); }
    // Falls back to a small valid file when there is none to read, so there is still something to
    // damage.
    QByteArray current() const {
        QFile file(state_.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll()
                                              : QByteArray("[Shape1]\nMainLeft=1320\n");
    }
    // Replaces the whole file. A failed or short write is recorded as a broken rule of its own, so
    // that it is not mistaken for a fault in how the program reads.
    void put(const QByteArray& bytes) {
        QDir().mkpath(state_.home.path() + "/Tessavine");
        QFile file(state_.settingsFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            state_.fail("the soak can write the settings file", file.errorString().toStdString());
    }

    Session::State& state_;
    std::mt19937_64 random_;
};

std::size_t SoakModal::ask(const std::string& text, int, const std::vector<std::string>& choices,
                           const std::string&) {
    // Fails whatever was asked. The answer below merely lets the program carry on to the end of
    // the event, and needs at least one choice in the list.
    state_.check(false, "no question is asked", text);
    return choices.size() - 1;
}

void SoakModal::messageBox(const std::string& text, int style, const std::string& title) {
    ++state_.reached.messages;
    state_.check(title == "Tessavine", "message boxes carry the title", title);
    if (text == "Click Cut") {
        MDIForm1& f = *state_.form;
        state_.check(style == tk::MsgBoxStyle::OkOnly, "Click Cut is a plain box");
        // Looks at the strip while the box is still up, so it checks that the program put the
        // picture and frame back before asking and not after.
        state_.check(f.Image4.picture().index == 5 && !f.Shape5(0).visible(),
                     "Click Cut shows an unpressed cut without its frame");
    } else {
        state_.check(text == MDIForm1::aboutText() && style == tk::MsgBoxStyle::Information,
                     "the only other message is About", text);
    }
}

std::optional<tk::Colour> SoakModal::pickColour(tk::Colour, const std::string& title) {
    state_.check(title == "Select Color", "the picker's title", title);
    ++state_.reached.picks;
    const std::uint32_t c = state_.current.choice;
    // The top byte decides and the low 24 bits are the colour, so the two do not influence each
    // other. Three cases of eight cancel, one throws and four choose: 0x05123456 gives 5 and the
    // colour 0x123456.
    switch ((c >> 24) % 8) {
    case 0:
    case 1:
    case 2:
        return std::nullopt;
    case 3:
        // Takes the program through its handling of a picker that fails instead of answering.
        throw std::runtime_error("the picker could not be shown");
    default:
        return tk::Colour(c & 0x00FFFFFF);
    }
}

void SoakModal::popupMenu(tk::Menu& menu) {
    MDIForm1& f = *state_.form;
    state_.check(&menu == &f.mnuEditToolbar1, "the strip pops up its own menu", menu.name());
    ++state_.reached.popups;
    std::vector<tk::MenuItem*> items;
    // Flattens submenus into one list of the items a user could see. A submenu's own entry is not
    // listed, as it just opens; std::function lets the lambda call itself.
    std::function<void(tk::Menu&)> collect = [&](tk::Menu& m) {
        for (const auto& item : m.items()) {
            if (auto* sub = dynamic_cast<tk::Menu*>(item.get()))
                collect(*sub);
            else if (!item->isSeparator() && item->visible())
                items.push_back(item.get());
        }
    };
    collect(menu);
    // The extra value stands for closing the menu: with five items the remainder runs from 0 to 5,
    // and 5 chooses nothing. It also keeps the divisor above zero for an empty menu.
    const std::size_t pick = (state_.current.choice >> 8) % (items.size() + 1);
    if (pick == items.size())
        return; // closed without a choice
    tk::MenuItem& item = *items[pick];
    const bool toggles = &item == &f.mnuOpenIcon || &item == &f.mnuRestoreToolbar;
    // Has to be read before the trigger, which turns this state round; the three checks below are
    // all worded from it.
    const bool removedBefore = f.IsFirstIconRemoved();
    item.trigger();
    if (toggles) {
        ++state_.reached.toggles;
        const Positions now = state_.positions();
        // An icon that was removed comes back, so the present layout is due, and the other way
        // round.
        state_.check(now == (removedBefore ? PresentLayout : RemovedLayout),
                     "a toggle applies the other layout", text(now));
        state_.check(f.Image4.visible() == removedBefore, "a toggle shows or hides Image4");
        state_.check(f.mnuOpenIcon.checked() == removedBefore, "a toggle sets Open Icon's mark");
    }
}

// The order matters. The counter is connected before anything can check a rule, the settings
// folder is redirected before the program looks for its file, and the modal host is in place
// before the form starts, so that no real dialog can open and wait.
Session::Session(bool plantedRule) : state_(std::make_unique<State>()), plantedRule_(plantedRule) {
    state_->rules = &rules_;
    qputenv("XDG_CONFIG_HOME", state_->home.path().toUtf8());
    tk::Application::instance().setModalHost(&state_->modal);
    state_->start();
}

// The program is stopped while the modal host is still set, since closing windows may call it; the
// host is then withdrawn before the state that owns it is destroyed.
Session::~Session() {
    state_->stop();
    tk::Application::instance().setModalHost(nullptr);
}

std::string Session::reached() const {
    const State::Reached& r = state_->reached;
    std::ostringstream out;
    out << r.popups << " popups, " << r.toggles << " toggles, " << r.form1Opened
        << " customize and " << r.form2Opened << " palette openings, " << r.iconOpenClicks
        << " Icon Open clicks, " << r.picks << " picker answers, " << r.messages
        << " message boxes, " << restarts_ << " restarts (" << r.handEdited
        << " over a hand-edited and " << r.damaged << " over a damaged file)";
    return out.str();
}

// Returns the broken rule, or nothing. The event is applied, posted work is processed, and the
// rules are checked last, on a settled program. The failure is not cleared, so a session that has
// failed keeps reporting it.
std::optional<std::string> Session::step(const Event& event) {
    State& s = *state_;
    s.current = event;
    // Advanced even for an event that turns out to do nothing, so time does not depend on which
    // windows are open.
    s.clock += event.gap;
    apply(event);
    QCoreApplication::processEvents();
    // Skipped after a failure inside the event, which is already the one to report.
    if (s.failure.empty())
        checkRules();
    if (s.failure.empty())
        return std::nullopt;
    return s.failure;
}

void Session::apply(const Event& e) {
    State& s = *state_;
    switch (e.kind) {
    case Kind::Move:
    case Kind::Press:
    case Kind::Release:
    case Kind::Click:
    case Kind::DoubleClick: {
        const auto at = s.aim(e);
        if (!at)
            return;
        QWindow* under = s.surface(e.surface)->windowHandle();
        const Qt::MouseButton b = buttonOf(e.button);
        // The quick gaps inside a click come from the event, so that it replays the same way.
        const int inside = 20 + int(e.choice % 90);
        auto press = [&] { s.mouse(QEvent::MouseButtonPress, *at, b, under, e.modifiers); };
        auto release = [&] {
            if (s.held & b)
                s.mouse(QEvent::MouseButtonRelease, *at, b, under, e.modifiers);
        };
        if (e.kind == Kind::Move) {
            s.mouse(QEvent::MouseMove, *at, Qt::NoButton, under, e.modifiers);
        } else if (e.kind == Kind::Press) {
            if (!(s.held & b))
                press();
        } else if (e.kind == Kind::Release) {
            release();
        } else {
            const int clicks = e.kind == Kind::DoubleClick ? 2 : 1;
            for (int i = 0; i < clicks && s.failure.empty(); ++i) {
                if (i > 0)
                    s.clock += inside / 2;
                if (!(s.held & b))
                    press();
                s.clock += inside;
                // The press may have closed the window (a dialog's OK button does on release).
                if (s.failure.empty())
                    release();
            }
        }
        return;
    }
    case Kind::Key: {
        QWidget* top = s.surface(e.surface);
        if (!top || !top->isVisible())
            return;
        const KeyStroke& k = KeyStrokes[e.choice % std::size(KeyStrokes)];
        s.key(top->windowHandle(), k, e.modifiers & 1);
        return;
    }
    case Kind::Menu: {
        menuCommand(*s.form, e.choice).trigger();
        return;
    }
    case Kind::CloseBox:
        if (e.surface == Surface::Main) {
            restart(0);
        } else if (QWidget* top = s.surface(e.surface)) {
            s.closeBox(top);
        }
        return;
    case Kind::Restart:
        restart(e.choice);
        return;
    case Kind::Resize:
        // From a strip narrower than its own elements to a wide desktop.
        s.mainWidget()->resize(120 + std::abs(e.fx) % 1000, 120 + std::abs(e.fy) % 800);
        return;
    }
}

// Holds after each event, whatever it was. Besides the state of the moment it compares with the
// last call through previous, palette, lastForm1 and lastForm2, so those are updated only after
// the checks that read them.
void Session::checkRules() {
    State& s = *state_;
    MDIForm1& f = *s.form;

    int frames = 0;
    for (int i = 0; i < 8; ++i)
        frames += f.Shape5(i).visible() ? 1 : 0;
    s.check(frames <= 1, "at most one highlight frame", std::to_string(frames) + " visible");

    if (!s.held) {
        std::string pressed;
        // Each image is paired with the index of its pressed picture. While a button is held one
        // of them may rightly show, so the rule waits until all buttons are up.
        for (const auto& [image, picture] : {std::pair{&f.Image4, 1}, std::pair{&f.Image8, 6},
                                             std::pair{&f.Image7, 7}, std::pair{&f.Image5, 10}})
            if (image->picture().index == picture)
                pressed += image->name() + " ";
        s.check(pressed.empty(), "no pressed picture once the buttons are up", pressed);
    }

    const Positions now = s.positions();
    // Four arrangements are allowed: the design, the two layouts and whatever the last start read.
    // The last is needed because a hand-edited file can put each element anywhere.
    s.check(now == s.design || now == PresentLayout || now == RemovedLayout || now == s.restored,
            "the strip stands in a known arrangement", text(now));
    // Comparing floats for equality works because -210 is a whole number that a float holds
    // exactly.
    s.check(f.IsFirstIconRemoved() == (f.Image4.left() == -210.0f),
            "the first icon's state is its Left");
    // One direction only: a start can read the removed positions from the file while Image4 is
    // still visible.
    s.check(f.Image4.visible() || now == RemovedLayout, "Image4 is hidden only when removed");
    // Asked only when the strip has just moved, so positions that came from the file, which start
    // stores in previous, are not held to this.
    if (now != s.previous && now == RemovedLayout)
        s.check(!f.Image4.visible(), "the removed layout hides Image4");
    if (now != s.previous && now == PresentLayout)
        s.check(f.Image4.visible(), "the present layout shows Image4");
    s.previous = now;

    s.check(f.mnuHideToolbar.checked() == f.Picture1.visible(),
            "Hide Toolbar's mark follows the strip");
    // The strip spans the client width at its own height; hidden, it gives that to the documents.
    const QWidget* pane = tk::widgetOf(f.Picture1);
    const QWidget* documents = tk::documentAreaOf(f.window);
    // Both heights are measured in the main window's coordinates, because the strip and the
    // documents need not share a parent.
    const QPoint documentsTop = documents->mapTo(s.mainWidget(), QPoint(0, 0));
    if (f.Picture1.visible())
        s.check(pane->width() == documents->width() && pane->height() == tk::toPixels(440) &&
                    documentsTop.y() == pane->mapTo(s.mainWidget(), QPoint(0, pane->height())).y(),
                "the strip spans the client width above the documents",
                std::to_string(pane->width()) + "x" + std::to_string(pane->height()) + " over " +
                    std::to_string(documents->width()));
    else
        s.check(pane->isHidden() &&
                    documentsTop.y() ==
                        documents->parentWidget()->mapTo(s.mainWidget(), QPoint(0, 0)).y(),
                "a hidden strip gives its room to the documents");
    // Frames 0 to 3 form the first group. As designed, frame 3 differs from the other three; after
    // a swatch is chosen all four share one colour. Frames 4 to 7 must keep their own in both
    // cases.
    const tk::Colour first = f.Shape5(0).backColor();
    const bool firstGroupAsDesigned = first == 0x00FFC0C0 && f.Shape5(1).backColor() == first &&
                                      f.Shape5(2).backColor() == first &&
                                      f.Shape5(3).backColor() == 0x00DAC5B4;
    const bool firstGroupRecoloured = f.Shape5(1).backColor() == first &&
                                      f.Shape5(2).backColor() == first &&
                                      f.Shape5(3).backColor() == first;
    s.check((firstGroupAsDesigned || firstGroupRecoloured) &&
                f.Shape5(4).backColor() == 0x00DAC5B4 && f.Shape5(5).backColor() == 0x00DAC5B4 &&
                f.Shape5(6).backColor() == 0x00C0E0FF && f.Shape5(7).backColor() == 0x00C0E0FF,
            "a swatch recolours the first group's frames only");

    int form1s = 0, form2s = 0;
    // Counts the windows actually shown, independently of the owner, so that a dialog the owner
    // has forgotten is still found by its title.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        form1s += w->windowTitle() == "Form1";
        form2s += w->windowTitle() == "Form2";
    }
    s.check(form1s <= 1 && form2s <= 1, "at most one of each dialog",
            std::to_string(form1s) + " and " + std::to_string(form2s));
    s.check((s.owner->form1() != nullptr) == (form1s == 1) &&
                (s.owner->form2() != nullptr) == (form2s == 1),
            "the open dialogs are the ones on screen");

    // Opening the customize dialog over a removed strip applies the removed layout again.
    Form1* f1 = s.owner->form1();
    QWidget* f1Widget = f1 ? tk::widgetOf(f1->window) : nullptr;
    // True once per opening. A check of the opening state later on would be wrong, because clicks
    // may have changed the box since.
    if (f1Widget && f1Widget != s.lastForm1) {
        s.check(f1->Check1(0).value() == (f.IsFirstIconRemoved() ? 1 : 0),
                "Icon Open shows the strip's state when the dialog opens");
        if (f.IsFirstIconRemoved())
            s.check(!f.Image4.visible(), "opening over a removed strip hides Image4");
        // Each click on Icon Open applies the layout its new state names.
        tk::CheckBox& box = f1->Check1(0);
        ++s.reached.form1Opened;
        // Wraps the program's own handler, copied into the capture before it is replaced. The
        // handler runs first, so the check sees its effect at once, even if a second click in the
        // same event undoes it.
        box.onClick = [&s, &box, handler = box.onClick] {
            handler();
            ++s.reached.iconOpenClicks;
            const bool removed = box.value() == 1;
            const Positions now = s.positions();
            s.check(now == (removed ? RemovedLayout : PresentLayout) &&
                        s.form->Image4.visible() != removed,
                    "Icon Open applies the layout it names", text(now));
        };
    }
    // Remembered so that the handler is wrapped once; wrapping it on each step would pile up
    // checks and count a click many times.
    s.lastForm1 = f1Widget;

    // The palette dialog writes what it shows whenever it closes: what it shows as its Unload
    // begins, since one event can change the sample and close the dialog too (the first press of a
    // double-click chooses "Sample Color..." from the sample's context menu, which covers OK, and
    // the second lands on OK).
    Form2* f2 = s.owner->form2();
    QWidget* f2Widget = f2 ? tk::widgetOf(f2->window) : nullptr;
    if (f2Widget && f2Widget != s.lastForm2) {
        f2->window.onUnload = [&s, f2, handler = f2->window.onUnload] {
            // Read before the program's handler runs, while the dialog still holds its values.
            // This replaces the values noted at the end of the last step, which may be out of date
            // by now.
            s.palette = s.paletteOf(*f2);
            handler();
        };
    }
    s.lastForm2 = f2Widget;
    // The dialog has closed since the last step. Its values must now be in the file, whichever way
    // it was closed.
    if (!f2 && s.palette)
        s.checkStore(std::nullopt, s.palette);
    if (plantedRule_)
        s.check(!(f2 && !f.Picture1.visible()),
                "planted: the palette dialog is never open while the strip is hidden");
    // An empty palette next to an open dialog means it was not open at the last step. This has to
    // come before the assignment below, which fills it.
    if (f2 && !s.palette)
        ++s.reached.form2Opened;
    // Emptied once the dialog is gone, so the store is checked a single time for each closing.
    s.palette = f2 ? std::optional(s.paletteOf(*f2)) : std::nullopt;
}

// Ends the program through its close box, checks what it saved, perhaps changes the file, and
// starts it again. A variant whose remainder by 20 is 0 to 11 leaves the file alone, 12 to 16
// edits it and 17 to 19 damages it; 38 leaves 18 and so damages it.
void Session::restart(std::uint32_t variant) {
    State& s = *state_;
    // Taken before the close, as the controls are gone by the time the store is checked.
    const Positions strip = s.positions();
    Form2* f2 = s.owner->form2();
    const std::optional<PaletteValues> dialog = f2 ? std::optional(s.paletteOf(*f2)) : std::nullopt;
    s.closeBox(s.mainWidget());
    QCoreApplication::processEvents();
    // Asked before stop, which destroys the form and would hide a window that refused to close.
    s.check(!s.form->window.isOpen(), "the close box closes the main window");
    s.stop();
    ++restarts_;
    // After stop, so that everything written on the way out is in the file, and before the
    // tampering, which would spoil the comparison.
    s.checkStore(strip, dialog);

    Tamper tamper(s, variant);
    std::optional<Positions> expected;
    std::optional<QByteArray> damaged;
    if (variant % 20 >= 17) {
        damaged = tamper.damage();
        ++s.reached.damaged;
    } else if (variant % 20 >= 12) {
        expected = tamper.editByHand();
        ++s.reached.handEdited;
    }
    s.start();
    // Uses the positions noted by start, before any event could move the strip.
    if (expected)
        s.check(s.restored == *expected, "a start reads what the file holds",
                text(s.restored) + " from a file holding " + text(*expected));
    if (damaged) {
        // Whether or not the store calls it damaged, those bytes must still be somewhere.
        QDir dir(s.home.path() + "/Tessavine");
        bool kept = false;
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            // The content is compared and not the name, so the program may leave the file in place
            // or set it aside under any name in this folder.
            kept = kept || (file.open(QIODevice::ReadOnly) && file.readAll() == *damaged);
            if (name != "Tessavine.conf" && !name.endsWith(".lock"))
                dir.remove(name); // nothing grows with the length of the run
        }
        s.check(kept, "a damaged file is kept");
    }
}

} // namespace soak
