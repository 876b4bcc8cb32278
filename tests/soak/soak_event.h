// SPDX-License-Identifier: MIT
#pragma once

// One step of the soak: what a user, a desktop or a damaged file does to the program. Every
// random decision is taken when the event is made, so an event replays the same way wherever it
// stands in a sequence, and a shortened sequence still means what it says.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace soak {

enum class Kind : std::uint8_t {
    Move,        // the pointer moves, carrying whatever buttons are held
    Press,       // one button goes down
    Release,     // one held button goes up
    Click,       // press and release at one spot
    DoubleClick, // two clicks in quick succession at one spot
    Key,         // a key, or an access key, pressed and released
    Menu,        // a command chosen from the menu bar
    CloseBox,    // a window's close box
    Restart,     // the main window closes; the next run starts, perhaps over an edited file
    Resize,      // the desktop gives the main window another size
};

enum class Surface : std::uint8_t { Main, Form1, Form2 };

// Where on its surface the pointer aims; parts of a closed dialog make the event a no-op.
enum class Part : std::uint8_t {
    Anywhere,  // the whole window, menu bar included
    Strip,     // Picture1
    Icon,      // Image of the strip, by frame index
    Label,     // the strip's hint
    Documents, // the empty document area
    Toolbar,   // the standard toolbar at the bottom
    Check,     // Form1's Check1(index)
    Ok,        // Form1's Command1, Form2's Command2
    Swatch,    // Form2's PictureColor(index)
    Sample,    // Form2's Text1
    Colour,    // Form2's Command1, the picker button
    Arrow,     // Form2's Label1
    Preview,   // Form2's Picture1
};

struct Event {
    Kind kind = Kind::Move;
    Surface surface = Surface::Main;
    Part part = Part::Anywhere;
    int index = 0;            // icon, check box or swatch
    int fx = 500, fy = 500;   // position inside the part, in thousandths of its size
    int button = 1;           // 1 left, 2 right, 4 middle
    int modifiers = 0;        // 1 shift, 2 control, 4 alt
    int gap = 20;             // milliseconds since the previous event
    std::uint32_t choice = 0; // popup item, picker answer, key, menu command or restart variant

    friend bool operator==(const Event&, const Event&) = default;
};

// A random event, weighted towards what a user does most: moving over the strip.
Event randomEvent(std::mt19937_64& random);

// One line that parseEvent reads back into the same event.
std::string describe(const Event& event);
std::optional<Event> parseEvent(const std::string& line);

} // namespace soak
