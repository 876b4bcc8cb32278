// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/window.h"

#include <memory>
#include <vector>

class MDIForm1;

// The customize dialog: "Icon Open" takes the strip's first icon off and puts it back. It keeps
// no state of its own; each opening reads the strip afresh.
class Form1 {
  public:
    explicit Form1(MDIForm1& main);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Modeless in front of the main window; an open dialog is only brought to the front.
    void show();

    // Declared in creation order, which is also the tab order and, for siblings, back to front.
    tk::Window window;
    tk::Frame Frame1;

  private:
    std::vector<std::unique_ptr<tk::CheckBox>> check1_;

  public:
    tk::PushButton Command1;

    tk::CheckBox& Check1(int index) { return *check1_.at(static_cast<std::size_t>(index)); }

  private:
    void Form1_Load();
    void Check1_Click(int index);
    void Command1_Click();

    MDIForm1& main_;
};
