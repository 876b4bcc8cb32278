// SPDX-License-Identifier: MIT
#include "dialogs/dialog_owner.h"
#include "main/mdi_form1.h"
#include "toolkit/application.h"
#include "toolkit/platform/display_check.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (const auto problem = tk::missingDisplay(std::getenv, {argv, argv + argc})) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    tk::Application app(argc, argv);
    MDIForm1 form;
    DialogOwner dialogs(form);
    app.setMainWindow(form.window);
    form.show();
    return app.run();
}
