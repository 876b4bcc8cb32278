// SPDX-License-Identifier: MIT
#include "dialogs/dialog_owner.h"
#include "main/mdi_form1.h"
#include "report/report.h"
#include "toolkit/application.h"
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/display_check.h"

#include <cstdio>
#include <cstdlib>

// Settles the command line and the display check before constructing the application, so either
// can end the process with an exit status and no window.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv, argv + argc);
    if (const auto answer = tk::answerCommandLine(arguments)) {
        std::fputs(answer->output.c_str(), stdout);
        if (!answer->problem.empty())
            reportLine(answer->problem);
        return answer->status;
    }
    if (const auto problem = tk::missingDisplay(std::getenv, arguments)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    tk::Application app(argc, argv);
    MDIForm1 form;
    // Declared after form, so it is destroyed first and can still clear the handlers it set there.
    DialogOwner dialogs(form);
    app.setMainWindow(form.window);
    form.show();
    return app.run();
}
