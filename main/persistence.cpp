// SPDX-License-Identifier: MIT
#include "main/coordinates.h"
#include "main/mdi_form1.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/text_forms.h"

// Each row is read and applied before the next, its default the element's current coordinate, so
// a store holding only some keys moves only those elements.
void MDIForm1::MDIForm1_Load() {
    SettingsStore store;
    for (const KeyRow& row : stripRows()) {
        tk::Element& element = *Picture1.find(row.element);
        setCoordinate(element, row.property,
                      readPosition(store, row, coordinateOf(element, row.property)));
    }
}

void MDIForm1::MDIForm1_Unload() {
    writePositions();
}

// The end of the desktop session keeps exactly what a close would.
void MDIForm1::MDIForm1_CommitData() {
    writePositions();
}

// All 22 rows, always; a failed save is reported by the store and never holds up the close.
void MDIForm1::writePositions() {
    SettingsStore store;
    for (const KeyRow& row : stripRows()) {
        const tk::Element& element = *Picture1.find(row.element);
        writePosition(store, row, coordinateOf(element, row.property));
    }
    store.save();
}
