// SPDX-License-Identifier: MIT
#include "settings/stored_values.h"

#include "report/report.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/text_forms.h"

namespace {

void reportUnusable(SettingsStore& store, const KeyRow& row, std::string_view text,
                    std::string_view using_) {
    std::string line = shownName(store.filePath());
    line += ": [";
    line += row.section;
    line += "] ";
    line += row.key;
    line += ": unusable value \"";
    line += printable(text);
    line += "\", using ";
    line += using_;
    reportLine(line);
}

// The stored text of the row converted by `parse`, or `current` (reported when a text was there).
template <typename T, typename Parse>
T readTyped(SettingsStore& store, const KeyRow& row, T current, Parse parse,
            const std::string& currentText) {
    const auto text = store.find(kApplicationTitle, row.section, row.key);
    if (!text) {
        return current;
    }
    if (auto value = parse(*text)) {
        return *value;
    }
    reportUnusable(store, row, *text, currentText);
    return current;
}

} // namespace

float readPosition(SettingsStore& store, const KeyRow& row, float current) {
    return readTyped(store, row, current, parsePosition, positionText(current));
}

std::int32_t readColour(SettingsStore& store, const KeyRow& row, std::int32_t current) {
    return readTyped(store, row, current, parseColour, colourText(current));
}

double readFontSize(SettingsStore& store, const KeyRow& row, std::int16_t current) {
    return readTyped(store, row, static_cast<double>(current), parseFontSize,
                     fontNumberText(current));
}

bool readFontBold(SettingsStore& store, const KeyRow& row, std::int16_t current) {
    return readTyped(store, row, current != 0, parseFontBold, fontNumberText(current));
}

std::string readFontName(SettingsStore& store, const KeyRow& row, std::string_view current) {
    const auto parse = [](const std::string& text) -> std::optional<std::string> {
        if (isValidFontName(text)) {
            return text;
        }
        return std::nullopt;
    };
    return readTyped(store, row, std::string(current), parse, std::string(current));
}

void writePosition(SettingsStore& store, const KeyRow& row, float twips) {
    store.write(kApplicationTitle, row.section, row.key, positionText(twips));
}

void writeColour(SettingsStore& store, const KeyRow& row, std::int32_t colour) {
    store.write(kApplicationTitle, row.section, row.key, colourText(colour));
}

void writeFontSize(SettingsStore& store, const KeyRow& row, double points) {
    store.write(kApplicationTitle, row.section, row.key, fontSizeText(points));
}

void writeFontName(SettingsStore& store, const KeyRow& row, std::string_view name) {
    store.write(kApplicationTitle, row.section, row.key, name);
}
