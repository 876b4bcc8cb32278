#include "dialogs/dialog_owner.h"
#include "main/mdi_form1.h"
#include "toolkit/application.h"

int main(int argc, char** argv) {
    tk::Application app(argc, argv);
    MDIForm1 form;
    DialogOwner dialogs(form);
    form.show();
    return app.run();
}
