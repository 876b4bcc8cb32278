// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The stored values of the key table's rows, read and written through the store in their text
// forms.

class SettingsStore;
struct KeyRow;

// Typed reads of one key-table row. An absent key gives `current`; a stored text that does not
// convert gives `current` too, with one line on stderr naming the file, section, key and text.
float readPosition(SettingsStore& store, const KeyRow& row, float current);
std::int32_t readColour(SettingsStore& store, const KeyRow& row, std::int32_t current);
double readFontSize(SettingsStore& store, const KeyRow& row, std::int16_t current);
bool readFontBold(SettingsStore& store, const KeyRow& row, std::int16_t current);
std::string readFontName(SettingsStore& store, const KeyRow& row, std::string_view current);

// Typed writes of one key-table row, in the row's text form.
void writePosition(SettingsStore& store, const KeyRow& row, float twips);
void writeColour(SettingsStore& store, const KeyRow& row, std::int32_t colour);
void writeFontSize(SettingsStore& store, const KeyRow& row, double points);
void writeFontName(SettingsStore& store, const KeyRow& row, std::string_view name);
