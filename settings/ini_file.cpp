// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include "settings/ini_text.h"

#include <algorithm>
#include <vector>

namespace {

// The section a header's spelling names, as QSettings maps it: "General" is the keys before any
// header, "%General" the section called "General".
std::u16string sectionName(std::string_view spelling) {
    if (equalsNoCase(spelling, "general")) {
        return {};
    }
    if (equalsNoCase(spelling, "%general")) {
        return toUtf16(spelling.substr(1));
    }
    return unescapeName(spelling);
}

std::string sectionSpelling(const std::u16string& name) {
    if (name.empty()) {
        return "General";
    }
    const std::string spelling = escapeName(name);
    return equalsNoCase(spelling, "general") ? "%" + spelling : spelling;
}

// What is wrong with the characters of a line, if anything.
std::optional<std::string> badCharacters(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) {
        return "NUL byte";
    }
    if (!isUtf8(line)) {
        return "not UTF-8 text";
    }
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return "control character";
        }
    }
    return std::nullopt;
}

// The value part of a key line: up to a ";" outside quotes, the blanks before the value and before
// the comment dropped (an escaped one stays). Blanks at the end of a line are the value's: a list
// "a, " ends in an empty item. Sets `problem` when the value cannot be read.
std::string_view valueSpelling(std::string_view rest, std::optional<std::string>& problem) {
    std::size_t first = 0;
    while (first < rest.size() && (rest[first] == ' ' || rest[first] == '\t')) {
        ++first;
    }
    bool inQuotes = false;
    std::size_t end = first;
    std::size_t i = first;
    for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\\') {
            if (i + 1 == rest.size()) {
                problem = "line ends in a backslash";
                return {};
            }
            ++i;
            end = i + 1;
        } else if (c == '"') {
            inQuotes = !inQuotes;
            end = i + 1;
        } else if (c == ';' && !inQuotes) {
            break;
        } else if (c != ' ' && c != '\t') {
            end = i + 1;
        }
    }
    if (inQuotes) {
        problem = "unterminated quote";
        return {};
    }
    if (i == rest.size()) {
        end = rest.size();
    }
    return rest.substr(first, end - first);
}

} // namespace

IniFile IniFile::parse(std::string_view data) {
    IniFile file;
    const auto damaged = [&file](int line, std::string problem) {
        if (!file.damage_) {
            file.damage_ = Damage{line, std::move(problem)};
        }
    };
    // Measured before anything is taken off: a reader that stops at the limit hands over one
    // byte more, and that byte must count.
    const bool tooLarge = data.size() > kMaxBytes;
    if (tooLarge) {
        // What fits is still read, up to its last whole line.
        data = data.substr(0, kMaxBytes);
        data = data.substr(0, data.find_last_of("\r\n") + 1);
    }
    if (data.starts_with("\xEF\xBB\xBF")) {
        data.remove_prefix(3);
    }
    Section* current = nullptr; // the keys before any header belong to ""
    bool sectionSound = true;
    int number = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t end = std::min(data.find_first_of("\r\n", pos), data.size());
        const std::string_view line = data.substr(pos, end - pos);
        pos = end + (data.substr(end).starts_with("\r\n") ? 2 : 1);
        ++number;

        const std::string_view t = trimmed(line);
        if (auto problem = badCharacters(line)) {
            damaged(number, *problem);
            sectionSound = sectionSound && !t.starts_with('[');
            continue;
        }
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            continue;
        }
        if (t.front() == '[') {
            const std::size_t close = t.find(']');
            const std::string_view after =
                close == std::string_view::npos ? std::string_view() : trimmed(t.substr(close + 1));
            const std::string_view inner = close == std::string_view::npos
                                               ? std::string_view()
                                               : trimmed(t.substr(1, close - 1));
            sectionSound = false;
            if (close == std::string_view::npos) {
                damaged(number, "broken section header");
            } else if (!after.empty() && after.front() != ';' && after.front() != '#') {
                damaged(number, "text after a section header");
            } else if (inner.empty()) {
                damaged(number, "empty section name");
            } else {
                sectionSound = true;
                current = &file.section(sectionName(inner), inner);
            }
            continue;
        }
        // The value is cut from the line as it stands: a blank after a backslash belongs to it.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            damaged(number, "not a key=value line");
            continue;
        }
        // An empty key is what QSettings writes for the key "/", and it reads it back.
        const std::string_view key = trimmed(line.substr(0, equals));
        std::optional<std::string> problem;
        const std::string_view value = valueSpelling(line.substr(equals + 1), problem);
        if (problem) {
            damaged(number, *problem);
            continue;
        }
        if (!sectionSound) {
            continue;
        }
        if (!current) {
            current = &file.section({}, "General");
        }
        current->entries[unescapeName(key)] = Entry{std::string(key), std::string(value)};
    }
    if (tooLarge) {
        damaged(number + 1, "file larger than " + std::to_string(kMaxBytes) + " bytes");
    }
    return file;
}

IniFile IniFile::recover(const Source& next, const Names& wanted) {
    std::set<std::u16string> wantedKeys;
    for (const auto& [section, key] : wanted) {
        wantedKeys.insert(key);
    }
    IniFile result;
    std::string header;      // the last section header, empty before any
    bool headerSound = true; // false after a header too long to have been kept
    std::string line;
    bool overlong = false;
    bool firstLine = true;
    bool afterCR = false;
    int number = 0;
    int limitLine = 0; // the line on which the file passes kMaxBytes
    std::size_t total = 0;

    const auto endLine = [&] {
        ++number;
        std::string_view text = line;
        if (firstLine && text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        firstLine = false;
        const std::string_view t = trimmed(text);
        if (t.starts_with('[')) {
            headerSound = !overlong;
            header = text;
        } else if (!overlong && headerSound) {
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos &&
                wantedKeys.count(unescapeName(trimmed(text.substr(0, equals))))) {
                // The one reading of a line, on the line and the header it stands under.
                const IniFile one = parse(header + '\n' + std::string(text) + '\n');
                for (const auto& [name, section] : one.sections_) {
                    for (const auto& [key, entry] : section.entries) {
                        if (!one.damage_ && wanted.count({name, key})) {
                            result.section(name, section.spelling).entries[key] = entry;
                        }
                    }
                }
            }
        }
        line.clear();
        overlong = false;
    };

    std::vector<char> buffer(64 * 1024);
    while (total < kMaxScan) {
        const std::size_t n = next(buffer.data(), std::min(buffer.size(), kMaxScan - total));
        if (n == 0) {
            break;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (total + i == kMaxBytes) {
                limitLine = number + 1;
            }
            if (c == '\n' && afterCR) {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\n' || c == '\r') {
                endLine();
            } else if (line.size() < kMaxRecoveredLine) {
                line += c;
            } else {
                overlong = true;
            }
        }
        total += n;
    }
    if (!line.empty() && total < kMaxScan) {
        endLine(); // a last line without its line end
    }
    result.damage_ = Damage{limitLine > 0 ? limitLine : number + 1,
                            "file larger than " + std::to_string(kMaxBytes) + " bytes"};
    return result;
}

IniFile::Section& IniFile::section(const std::u16string& name, std::string_view spelling) {
    auto it = sections_.find(name);
    if (it == sections_.end()) {
        it = sections_.emplace(name, Section{std::string(spelling), {}}).first;
    }
    return it->second;
}

std::size_t IniFile::keyCount() const {
    std::size_t n = 0;
    for (const auto& [name, section] : sections_) {
        n += section.entries.size();
    }
    return n;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(toUtf16(section));
    if (s == sections_.end()) {
        return std::nullopt;
    }
    const auto e = s->second.entries.find(toUtf16(key));
    if (e == s->second.entries.end()) {
        return std::nullopt;
    }
    if (auto text = plainValue(e->second.value)) {
        return text;
    }
    return e->second.value;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view text) {
    const std::u16string name = toUtf16(section);
    const std::u16string keyName = toUtf16(key);
    this->section(name, sectionSpelling(name)).entries[keyName] =
        Entry{escapeName(keyName), escapeValue(text)};
}

void IniFile::merge(const IniFile& other) {
    for (const auto& [name, theirs] : other.sections_) {
        Section& ours = section(name, theirs.spelling);
        for (const auto& [key, entry] : theirs.entries) {
            ours.entries[key] = entry;
        }
    }
}

void IniFile::mergeUnder(const IniFile& older) {
    for (const auto& [name, theirs] : older.sections_) {
        Section& ours = section(name, theirs.spelling);
        for (const auto& [key, entry] : theirs.entries) {
            ours.entries.try_emplace(key, entry);
        }
    }
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& [name, section] : sections_) {
        if (section.entries.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += '[';
        out += section.spelling;
        out += "]\n";
        for (const auto& [key, entry] : section.entries) {
            out += entry.spelling;
            out += '=';
            out += entry.value;
            out += '\n';
        }
    }
    return out;
}
