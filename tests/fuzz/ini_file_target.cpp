// SPDX-License-Identifier: MIT
// The settings file's one reading and its writes, in memory. Reading changes nothing: the text is
// the input as it stands. Setting the program's keys changes only their lines: every other key
// reads as before, the keys set read back what was set, from the text as well as in memory, and
// setting them again to the same texts changes nothing.

#include "fuzz_check.h"
#include "fuzz_names.h"
#include "settings/ini_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() > IniFile::kMaxBytes)
        return 0;
    IniFile::Names own;
    for (const KeyRow& row : kKeyTable)
        own.insert({toUtf16(row.section), toUtf16(row.key)});
    const IniFile read = IniFile::parse(input, own);
    fuzzCheck(read.text() == input, "reading keeps the text as it stands");

    // Some of the program's keys, picked and given texts by the input's last bytes.
    IniFile changed = read;
    std::vector<std::pair<const KeyRow*, std::string>> set;
    for (std::size_t i = 0; i < kKeyTable.size() && i < size; ++i) {
        const auto byte = data[size - 1 - i];
        if (byte % 3 == 0)
            set.emplace_back(&kKeyTable[i], std::to_string(byte) + (byte % 2 ? " x;\"y\\" : ""));
    }
    for (const auto& [row, text] : set)
        changed.set(row->section, row->key, text);
    const IniFile again = IniFile::parse(changed.text(), own);
    for (const auto& [row, text] : set) {
        fuzzCheck(changed.find(row->section, row->key) == text, "a key set reads what was set",
                  std::string(row->section) + "/" + std::string(row->key));
        fuzzCheck(again.find(row->section, row->key) == text,
                  "a key set reads what was set from the text",
                  std::string(row->section) + "/" + std::string(row->key));
    }
    for (const auto& [section, key] : namesIn(input)) {
        bool isSet = false;
        for (const auto& [row, text] : set)
            isSet = isSet || (row->section == section && row->key == key);
        if (!isSet)
            fuzzCheck(again.find(section, key) == read.find(section, key),
                      "a key not set reads as before", section + "/" + key);
    }
    IniFile twice = changed;
    for (const auto& [row, text] : set)
        twice.set(row->section, row->key, text);
    fuzzCheck(twice.text() == changed.text(), "setting the same texts again changes nothing");
    return 0;
}
