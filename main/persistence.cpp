// SPDX-License-Identifier: MIT
#include "main/coordinates.h"
#include "main/mdi_form1.h"
#include "main/stored_positions.h"
#include "report/report.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/stored_values.h"
#include "toolkit/application.h"

#include <algorithm>

namespace {

constexpr auto StoredProperties =
    propertiesOf<StoredPositions, &StoredPosition::element, &StoredPosition::property>();

} // namespace

// Each row is read and applied before the next, its default the element's current coordinate, so
// a store holding only some keys moves only those elements.
void MDIForm1::MDIForm1_Load() {
    SettingsStore store;
    for (std::size_t i = 0; i < StoredProperties.size(); ++i) {
        const ElementProperty& coordinate = StoredProperties[i];
        coordinate.set(strip_, readPosition(store, stripRows()[i], coordinate.get(strip_)));
    }
}

void MDIForm1::MDIForm1_Unload() {
    auto store = std::make_shared<SettingsStore>();
    writePositions(*store);
    if (!store->save())
        saveAgainAtClose(std::move(store));
    offerToSaveAgain();
}

// The end of the desktop session keeps exactly what a close would.
void MDIForm1::MDIForm1_CommitData() {
    SettingsStore store;
    writePositions(store);
    store.save();
}

// All 22 rows, always.
void MDIForm1::writePositions(SettingsStore& store) {
    for (std::size_t i = 0; i < StoredProperties.size(); ++i)
        writePosition(store, stripRows()[i], StoredProperties[i].get(strip_));
}

void MDIForm1::saveAgainAtClose(std::shared_ptr<SettingsStore> store) {
    if (window.isClosing())
        unsaved_.push_back(std::move(store));
}

namespace {

std::string notSavedText(const std::vector<std::shared_ptr<SettingsStore>>& unsaved) {
    std::vector<std::string> reasons;
    for (const auto& store : unsaved) {
        const std::string file = store->filePath();
        std::string reason =
            (file.empty() ? "" : " to " + shownName(file)) + ": " + store->failure();
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(std::move(reason));
    }
    std::string text;
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal + string&&.
    for (const std::string& reason : reasons) {
        if (!text.empty())
            text += '\n';
        text += "The settings could not be saved";
        text += reason;
        text += '.';
    }
    return text;
}

} // namespace

// The user who closes the window is told that the positions were not kept, and may put the cause
// right and try again; the session's closes have no one to ask, and the store's line on stderr
// says it, and the program's status. The window closes either way.
void MDIForm1::offerToSaveAgain() {
    while (!unsaved_.empty() && window.closingByUser()) {
        const std::size_t choice =
            tk::Application::instance().ask(notSavedText(unsaved_), tk::MsgBoxStyle::Exclamation,
                                            {"&Try Again", "&Close Without Saving"});
        if (choice != 0 || !window.closingByUser())
            break;
        std::erase_if(unsaved_,
                      [](const std::shared_ptr<SettingsStore>& store) { return store->save(); });
    }
    if (!unsaved_.empty() && !window.closingByUser())
        window.closeUnsaved();
    unsaved_.clear();
}
