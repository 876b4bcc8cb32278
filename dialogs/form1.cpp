// SPDX-License-Identifier: MIT
#include "dialogs/form1.h"

#include "main/mdi_form1.h"

#include <array>
#include <string_view>

namespace {

struct CheckRow {
    std::string_view caption;
    tk::Placement placement;
    bool enabled;
};

// Only the first box can be used; it stands for the strip's first icon. The last one lies behind
// the OK button.
// clang-format off
constexpr std::array<CheckRow, 8> Check1Rows = {{
    // caption        left   top  width height  enabled
    {"Icon Open",   { 120,  240, 1455, 375},  true},
    {"Icon &New",   { 120,  600, 1455, 375},  false},
    {"Icon &Save",  { 120,  960, 1455, 375},  false},
    {"Icon Print",  { 120, 1320, 1455, 375},  false},
    {"Icon Delete", {2280,  240, 1215, 375},  false},
    {"Icon Cut",    {2280,  600, 1215, 375},  false},
    {"Icon Copy",   {2280,  960, 1215, 375},  false},
    {"Icon Paste",  {2400, 1320, 1215, 375},  false},
}};
// clang-format on

std::vector<std::unique_ptr<tk::CheckBox>> makeCheck1(tk::Frame& frame) {
    std::vector<std::unique_ptr<tk::CheckBox>> boxes;
    for (const CheckRow& row : Check1Rows) {
        boxes.push_back(std::make_unique<tk::CheckBox>(frame, row.caption, row.placement));
        boxes.back()->setEnabled(row.enabled);
    }
    return boxes;
}

} // namespace

Form1::Form1(MDIForm1& main)
    : window("Form1", 3735, 1815), Frame1(window, "Toolbar Icon ", {0, 0, 3735, 1815}),
      check1_(makeCheck1(Frame1)), Command1(window, "&OK", {2280, 1320, 1335, 375}), main_(main) {
    window.onLoad = [this] { Form1_Load(); };
    for (int i = 0; i < static_cast<int>(check1_.size()); ++i)
        Check1(i).onClick = [this, i] { Check1_Click(i); };
    Command1.onClick = [this] { Command1_Click(); };
}

void Form1::show() {
    window.showModeless(main_.window);
}

void Form1::Form1_Load() {
    Check1(0).setValue(main_.IsFirstIconRemoved() ? 1 : 0);
}

void Form1::Check1_Click(int) {
    // Checked means the icon is off the strip; the box and the popup's check mark are not linked.
    if (Check1(0).value() == 1)
        main_.ApplyIconRemovedLayout();
    else
        main_.ApplyIconPresentLayout();
}

void Form1::Command1_Click() {
    window.close();
}
