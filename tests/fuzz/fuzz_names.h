// SPDX-License-Identifier: MIT
#pragma once

// The section and key names an input seems to spell, read loosely: the code under test decides
// what they hold, this only says where to look. The 27 keys of the program come last.

#include "settings/ini_text.h"
#include "settings/key_table.h"

#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Name = std::pair<std::string, std::string>; // section, key

inline std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

inline std::vector<Name> namesIn(std::string_view text) {
    std::vector<Name> names;
    std::string section;
    std::size_t start = 0;
    while (start < text.size() && names.size() < 64) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            section = utf8(unescapeName(line.substr(1, line.find(']') - 1)));
        } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
            std::string_view key = line.substr(0, equals);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
                key.remove_suffix(1);
            while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
                key.remove_prefix(1);
            names.emplace_back(section, utf8(unescapeName(key)));
        }
    }
    for (const KeyRow& row : kKeyTable)
        names.emplace_back(std::string(row.section), std::string(row.key));
    return names;
}
