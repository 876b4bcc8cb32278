// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/form1.h"
#include "dialogs/form2.h"

#include <memory>
#include <vector>

class MDIForm1;

// Opens the two dialogs from the main window's commands and strip, at most one of each: an open
// dialog is only brought to the front, a closed one is discarded and built afresh next time.
class DialogOwner {
  public:
    explicit DialogOwner(MDIForm1& main);
    ~DialogOwner();
    DialogOwner(const DialogOwner&) = delete;
    DialogOwner& operator=(const DialogOwner&) = delete;

    // The open dialogs, or null.
    Form1* form1() const;
    Form2* form2() const;

  private:
    void mnuEditToolbar_Click();
    void Picture1_DblClick();
    void Label1_DblClick();
    void mnuPaletColor_Click();

    template <typename Form> void open(std::unique_ptr<Form>& slot);
    template <typename Form> void discard(std::unique_ptr<Form>& slot, const Form* closed);

    MDIForm1& main_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    // Closed dialogs replaced by a new opening before they could be discarded.
    std::vector<std::shared_ptr<void>> closing_;
};
