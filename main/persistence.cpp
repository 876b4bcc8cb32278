// SPDX-License-Identifier: MIT
#include "main/coordinates.h"
#include "main/mdi_form1.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/text_forms.h"

namespace {

constexpr auto StoredRows = strip::rowsOf<kKeyTable, &KeyRow::element, kStripRowCount>();

// A stored position is a coordinate its element has.
constexpr bool keysFitTheirElements() {
    for (std::size_t i = 0; i < StoredRows.size(); ++i) {
        const Property p = stripRows()[i].property;
        if (!strip::hasCoordinate(StoredRows[i], p == Property::X1 || p == Property::X2))
            return false;
    }
    return true;
}
static_assert(keysFitTheirElements());

} // namespace

// Each row is read and applied before the next, its default the element's current coordinate, so
// a store holding only some keys moves only those elements.
void MDIForm1::MDIForm1_Load() {
    SettingsStore store;
    for (std::size_t i = 0; i < StoredRows.size(); ++i) {
        const KeyRow& row = stripRows()[i];
        tk::Element& element = strip_[StoredRows[i]];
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
    for (std::size_t i = 0; i < StoredRows.size(); ++i) {
        const KeyRow& row = stripRows()[i];
        const tk::Element& element = strip_[StoredRows[i]];
        writePosition(store, row, coordinateOf(element, row.property));
    }
    store.save();
}
