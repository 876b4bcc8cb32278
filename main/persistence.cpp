#include "main/mdi_form1.h"

// Filled in with the settings store.
void MDIForm1::MDIForm1_Load() {}
void MDIForm1::MDIForm1_Unload() {}
