// SPDX-License-Identifier: MIT
#include "dialogs/dialog_owner.h"

#include "main/mdi_form1.h"

#include <algorithm>

// Opens dialogs in answer to the main window's menu and double-click events. Each handler hands
// its slot to open, which shows the dialog already there or builds a new one and ties its onClosed
// to discard. The handlers capture this, so the destructor clears them.
DialogOwner::DialogOwner(MDIForm1& main) : main_(main) {
    main_.mnuEditToolbar.onClick = [this] { mnuEditToolbar_Click(); };
    main_.Picture1.events.dblClick = [this] { Picture1_DblClick(); };
    main_.Label1.events.dblClick = [this] { Label1_DblClick(); };
    main_.mnuPaletColor.onClick = [this] { mnuPaletColor_Click(); };
}

DialogOwner::~DialogOwner() {
    main_.mnuEditToolbar.onClick = nullptr;
    main_.Picture1.events.dblClick = nullptr;
    main_.Label1.events.dblClick = nullptr;
    main_.mnuPaletColor.onClick = nullptr;
}

Form1* DialogOwner::form1() const {
    // A closed dialog can still sit in its slot until discard runs, so it counts as null here.
    return form1_ && !form1_->window.isClosed() ? form1_.get() : nullptr;
}

Form2* DialogOwner::form2() const {
    return form2_ && !form2_->window.isClosed() ? form2_.get() : nullptr;
}

void DialogOwner::mnuEditToolbar_Click() {
    open(form1_);
}

void DialogOwner::Picture1_DblClick() {
    open(form1_);
}

void DialogOwner::Label1_DblClick() {
    open(form1_);
}

void DialogOwner::mnuPaletColor_Click() {
    open(form2_);
}

// A dialog closed but not yet discarded waits in closing_ for its discard, and the slot takes a new
// one at once.
template <typename Form> void DialogOwner::open(std::unique_ptr<Form>& slot) {
    if (!slot || slot->window.isClosed()) {
        // The shared pointer keeps the form's own deleter, so one list can own both kinds.
        if (slot)
            closing_.push_back(std::shared_ptr<void>(std::move(slot)));
        slot = std::make_unique<Form>(main_);
        const Form* made = slot.get();
        slot->window.onClosed = [this, &slot, made] { discard(slot, made); };
    }
    slot->show();
}

template <typename Form>
void DialogOwner::discard(std::unique_ptr<Form>& slot, const Form* closed) {
    // If A closes and B opens before A's discard, the slot holds B: the test fails, B stays and A
    // leaves closing_.
    if (slot.get() == closed) {
        slot.reset();
        return;
    }
    std::erase_if(closing_,
                  [closed](const std::shared_ptr<void>& form) { return form.get() == closed; });
}
