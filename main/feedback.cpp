// SPDX-License-Identifier: MIT
#include "main/mdi_form1.h"

#include "toolkit/application.h"

#include <array>
#include <string_view>

namespace {

// Each icon's highlight frame and pictures: the normal one, the one shown while pressed and the
// one shown once hovered (0: the icon has none); and what a screen reader calls it.
struct IconFeedback {
    std::string_view icon;
    int frame;
    int normal;
    int pressed;
    int hovered;
    std::string_view spoken;
};

// clang-format off
constexpr auto IconFeedbackTable = std::to_array<IconFeedback>({
    // icon     frame normal pressed hovered spoken
    {"Image4",  0,    5,     1,      0,      "Cut"},
    {"Image8",  1,    8,     6,      0,      "Undo"},
    {"Image7",  2,    9,     7,      0,      "Redo"},
    {"Image6",  3,    2,     0,      0,      "Copy"},
    {"Image5",  4,    4,     10,     0,      "Print"},
    {"Image1",  5,    3,     0,      0,      "Paste"},
    {"Image2",  6,    11,    0,      12,     "Delete"},
    {"Image3",  7,    13,    0,      14,     "Find"},
});
// clang-format on

constexpr auto IconRows = strip::rowsOf<IconFeedbackTable, &IconFeedback::icon>();

// Each row names an icon and a frame of the strip, no two rows sharing either, and pictures of the
// list.
constexpr bool rowsNameIconsAndFrames() {
    for (std::size_t i = 0; i < IconFeedbackTable.size(); ++i) {
        if (StripElements[IconRows[i]].kind != strip::K::Image)
            return false;
        const IconFeedback& row = IconFeedbackTable[i];
        if (row.frame < 0 || row.frame >= strip::FrameCount)
            return false;
        const auto isPicture = [](int p) { return p >= 1 && p <= tk::PictureList::Count; };
        if (!isPicture(row.normal) || (row.pressed && !isPicture(row.pressed)) ||
            (row.hovered && !isPicture(row.hovered)))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (IconRows[j] == IconRows[i] ||
                IconFeedbackTable[j].frame == IconFeedbackTable[i].frame)
                return false;
    }
    return true;
}
static_assert(rowsNameIconsAndFrames());

// The picture the table gives an icon while nothing points at it.
constexpr int normalPicture(std::string_view icon) {
    for (const IconFeedback& row : IconFeedbackTable)
        if (row.icon == icon)
            return row.normal;
    throw "the feedback table has no row for this icon";
}

// The two hovered icons' normal pictures, looked up once: the bare strip's handler runs on every
// move.
constexpr int Image2Normal = normalPicture("Image2");
constexpr int Image3Normal = normalPicture("Image3");

} // namespace

bool MDIForm1::onlyHighlight(int frame) const {
    for (std::size_t i = 0; i < shape5_.size(); ++i)
        if (shape5_[i]->visible() != (int(i) == frame))
            return false;
    return true;
}

void MDIForm1::HideAllHighlights() {
    for (tk::Shape* frame : shape5_)
        frame->setVisible(false);
}

void MDIForm1::connectFeedback() {
    for (std::size_t i = 0; i < IconFeedbackTable.size(); ++i) {
        const IconFeedback& row = IconFeedbackTable[i];
        tk::Image& icon = strip_.as<tk::Image>(IconRows[i]);
        tk::Shape& frame = Shape5(row.frame);
        icon.setAccessibleName(std::string(row.spoken));
        const auto pointedAt = [this, &icon, &frame, row] {
            // Most moves stay over the icon whose frame alone shows already: nothing to change.
            if (!onlyHighlight(row.frame)) {
                HideAllHighlights();
                frame.setVisible(true);
            }
            if (row.hovered)
                icon.setPicture(ImageList1.item(row.hovered));
        };
        icon.events.mouseMove = [pointedAt](const tk::MouseEvent&) { pointedAt(); };
        // The keyboard's focus looks the way the pointer does; leaving, it clears the strip as the
        // pointer does on the bare strip, since no bare strip lies between two keyboard steps.
        icon.events.gotFocus = pointedAt;
        icon.events.lostFocus = [this] { Picture1_MouseMove(); };
        if (row.pressed)
            icon.setPressedPicture(ImageList1.item(row.pressed));
    }
}

// The bare strip takes every frame away and turns the two hovered icons back to normal.
void MDIForm1::Picture1_MouseMove() {
    HideAllHighlights();
    Image2.setPicture(ImageList1.item(Image2Normal));
    Image3.setPicture(ImageList1.item(Image3Normal));
}

void MDIForm1::MDIForm1_MouseMove() {
    HideAllHighlights();
}

void MDIForm1::Image4_Click() {
    Shape5(0).setVisible(false);
    tk::Application::instance().msgBox("Click Cut", tk::MsgBoxStyle::OkOnly);
}
