// SPDX-License-Identifier: MIT
#pragma once

#include "toolkit/widgets/controls.h"
#include "toolkit/widgets/window.h"

#include <memory>
#include <vector>

class SettingsStore;

class MDIForm1;

// The palette dialog: 64 swatches colour the preview, the sample text and the highlight frames of
// the strip's first icon group; the preview's and the sample's looks are kept between runs.
class Form2 {
  public:
    explicit Form2(MDIForm1& main);
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    // Modeless in front of the main window; an open dialog is only brought to the front.
    void show();

    // Declared in creation order, which is also the tab order and, for siblings, back to front.
    tk::Window window;
    tk::Frame fraAutoColor;
    tk::TextBox Text1;

  private:
    std::vector<std::unique_ptr<tk::PictureBox>> pictureColor_;

  public:
    tk::PushButton Command1;
    tk::PushButton Command2;
    tk::PictureBox Picture1;
    tk::TextLabel Label1;
    tk::ColourPicker CommonColor;

    tk::PictureBox& PictureColor(int index) {
        return *pictureColor_.at(static_cast<std::size_t>(index));
    }

  private:
    void Form2_Load();
    void Form2_Unload();
    void Form2_CommitData();
    void writeSettings(SettingsStore& store);
    void PictureColor_Click(int index);
    void Text1_Click();
    void Command1_Click();
    void Label1_Click();
    void Command2_Click();

    MDIForm1& main_;
};
