// SPDX-License-Identifier: MIT
#include "settings/ini_file.h"

#include "settings/ini_text.h"

#include <algorithm>
#include <map>

namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF"; // a UTF-8 byte-order mark
constexpr std::size_t npos = std::string_view::npos;

// The blanks the reader skips before a line, and those QSettings trims off names.
bool isLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
constexpr std::string_view kNameBlanks = " \t\n\v\f\r";

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// One line as QSettings' reader takes it from `pos` on, comments before it skipped.
struct ReaderLine {
    std::size_t start = 0;
    std::size_t end = 0;       // at a line end, a ";" or the end of the text
    std::size_t equals = npos; // the first "=" outside quotes
    bool joinedByEscape = false;
    bool joinedInQuotes = false;
    bool endsInQuotes = false;
    bool endsInEscape = false; // the text ends with an escape that would take a line end after it
};

// Skips a ";" comment that starts the line at `i`, then the blanks after it; gives where the
// line starts now.
std::size_t skipComment(std::string_view data, std::size_t i) {
    while (i < data.size() && !isLineEnd(data[i])) {
        ++i;
    }
    while (i < data.size() && isLeadingBlank(data[i])) {
        ++i;
    }
    return i;
}

// The reader's rule, step for step: a line end inside quotes or after a backslash goes on, a ";"
// outside quotes ends the line and one at its start makes it a comment.
ReaderLine readLine(std::string_view data, std::size_t pos) {
    ReaderLine r;
    const std::size_t n = data.size();
    bool inQuotes = false;
    std::size_t start = pos;
    while (start < n && isLeadingBlank(data[start])) {
        ++start;
    }
    std::size_t i = start;
    while (i < n) {
        const char c = data[i++];
        r.endsInEscape = false;
        if (c == '=') {
            if (!inQuotes && r.equals == npos) {
                r.equals = i - 1;
            }
        } else if (isLineEnd(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            } else {
                r.joinedInQuotes = true;
            }
        } else if (c == '\\') {
            if (i == n) {
                r.endsInEscape = true;
                continue;
            }
            const char escaped = data[i++];
            if (i < n &&
                ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n'))) {
                ++i;
            }
            if (isLineEnd(escaped)) {
                r.joinedByEscape = true;
                r.endsInEscape = i == n;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                start = i = skipComment(data, i);
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    r.start = start;
    r.end = i;
    r.endsInQuotes = inQuotes && i == n;
    return r;
}

// A name as QSettings decodes it; its UTF-8 decoder drops a byte-order mark in front.
std::u16string readerName(std::string_view spelling) {
    if (spelling.starts_with(kMark)) {
        spelling.remove_prefix(kMark.size());
    }
    return unescapeName(spelling);
}

// The name a header gives its keys, as QSettings maps it: "General" is the keys before any
// header, "%General" the section called "General"; text after the "]" does not count.
std::u16string sectionPrefix(std::string_view header) {
    const std::size_t close = header.find(']');
    const std::string_view inner =
        trimmed(close == npos ? header.substr(1) : header.substr(1, close - 1), kNameBlanks);
    if (equalsNoCase(inner, "general")) {
        return {};
    }
    if (equalsNoCase(inner, "%general")) {
        return toUtf16(inner.substr(1)) + u'/';
    }
    return readerName(inner) + u'/';
}

std::string sectionSpelling(const std::u16string& name) {
    if (name.empty()) {
        return "General";
    }
    const std::string spelling = escapeName(name);
    return equalsNoCase(spelling, "general") ? "%" + spelling : spelling;
}

std::u16string fullName(std::u16string_view section, std::u16string_view key) {
    std::u16string name(section);
    if (!name.empty()) {
        name += u'/';
    }
    return name += key;
}

// What is wrong with the characters of a line, if anything.
std::optional<std::string> badCharacters(std::string_view line) {
    if (line.find('\0') != npos) {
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

// The value part of a key line, without the blanks before it and, when a ";" comment follows,
// those before the comment (an escaped one stays). Blanks at the end of a line are the value's: a
// list "a, " ends in an empty item. Gives its start and end within `rest`.
std::pair<std::size_t, std::size_t> valueSpan(std::string_view rest, bool beforeComment) {
    std::size_t first = 0;
    while (first < rest.size() && (rest[first] == ' ' || rest[first] == '\t')) {
        ++first;
    }
    if (!beforeComment) {
        return {first, rest.size()};
    }
    std::size_t end = first;
    for (std::size_t i = first; i < rest.size(); ++i) {
        if (rest[i] == '\\') {
            ++i;
            end = i + 1;
        } else if (rest[i] != ' ' && rest[i] != '\t') {
            end = i + 1;
        }
    }
    return {first, std::min(end, rest.size())};
}

// Line ends up to `end`, counting CRLF once.
int lineEndsIn(std::string_view text, std::size_t from, std::size_t end) {
    int count = 0;
    for (std::size_t i = from; i < end; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++count;
        }
    }
    return count;
}

std::string_view firstLineEnd(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == npos || text[at] == '\n') {
        return "\n";
    }
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

} // namespace

struct IniFile::Change {
    std::u16string section; // as a header names it: "" or the section's name and "/"
    std::u16string name;
    std::string header; // the header that opens its section, when the file has none
    std::string key;
    std::string value;
    std::string line; // all of a line to add as it stands, when the file lacks the key
};

IniFile IniFile::parse(std::string_view data, const Names& own) {
    IniFile file;
    for (const auto& [section, key] : own) {
        file.own_.insert(fullName(section, key));
    }
    // Measured before anything is taken off: a reader that stops at the limit hands over one
    // byte more, and that byte must count.
    const bool tooLarge = data.size() > kMaxBytes;
    if (tooLarge) {
        // What fits is still read, up to its last whole line.
        data = data.substr(0, kMaxBytes);
        data = data.substr(0, data.find_last_of("\r\n") + 1);
    }
    file.text_ = std::string(data);
    file.scan();
    if (tooLarge) {
        file.damage_ = Damage{lineEndsIn(file.text_, 0, file.text_.size()) + 1,
                              "file larger than " + std::to_string(kMaxBytes) + " bytes"};
    }
    return file;
}

void IniFile::scan() {
    lines_.clear();
    keys_.clear();
    damage_.reset();
    open_ = false;
    lineEnd_ = firstLineEnd(text_);
    const std::string_view data = text_;
    // The reader passes over a mark in front, but its keys start with it: blanks after it are
    // part of the first key's name when that key is on the first line.
    const std::size_t mark = data.starts_with(kMark) ? kMark.size() : 0;
    std::size_t pos = mark;
    std::size_t header = npos;
    int number = 1;
    std::size_t counted = 0;
    while (true) {
        const ReaderLine r = readLine(data, pos);
        if (r.end == r.start) {
            break;
        }
        Line line;
        line.start = r.start;
        line.end = r.end;
        line.after = r.end;
        while (line.after < data.size() && !isLineEnd(data[line.after])) {
            ++line.after;
        }
        if (line.after < data.size()) {
            line.after += data.substr(line.after).starts_with("\r\n") ? 2 : 1;
        }
        number += lineEndsIn(data, counted, r.start);
        counted = r.start;
        line.number = number;
        line.header = header;
        const bool firstAfterMark = mark > 0 && lines_.empty() &&
                                    data.substr(mark, r.start - mark).find_first_of("\r\n") == npos;
        std::optional<std::string> joined;
        if (r.joinedByEscape || (r.endsInEscape && !r.endsInQuotes)) {
            joined = "line ends in a backslash";
        } else if (r.joinedInQuotes || r.endsInQuotes) {
            joined = "unterminated quote";
        }
        classify(line, r.equals, std::move(joined), firstAfterMark);
        if (line.kind == Kind::Header) {
            header = lines_.size();
        } else if (line.kind == Kind::Key) {
            keys_[line.name] = lines_.size();
        }
        open_ = r.endsInQuotes || r.endsInEscape;
        pos = line.after;
        lines_.push_back(std::move(line));
    }
    judgeOwnKeys();
}

// Damage is the first unreadable line of one of the file's own keys, as the reader finds it.
void IniFile::judgeOwnKeys() {
    for (const auto& [name, index] : keys_) {
        const Line& line = lines_[index];
        if (line.problem && own_.count(name) && (!damage_ || line.number < damage_->line)) {
            damage_ = Damage{line.number, *line.problem};
        }
    }
}

void IniFile::classify(Line& line, std::size_t equals, std::optional<std::string> joined,
                       bool firstAfterMark) const {
    const std::string_view data = text_;
    const std::string_view text = data.substr(line.start, line.end - line.start);
    if (text.starts_with('[')) {
        line.kind = Kind::Header;
        line.name = sectionPrefix(text);
        return;
    }
    if (equals == npos) {
        return;
    }
    line.kind = Kind::Key;
    const std::size_t keyFrom = firstAfterMark ? 0 : line.start;
    const std::string_view key = trimmed(data.substr(keyFrom, equals - keyFrom), kNameBlanks);
    line.keyEnd = keyFrom + (key.data() - (data.data() + keyFrom)) + key.size();
    line.name =
        (line.header == npos ? std::u16string() : lines_[line.header].name) + readerName(key);
    // A value of one line only, as the program's own are written: one that the reader runs on
    // over a line end is read by nothing else the same way.
    line.problem = joined ? std::move(joined) : badCharacters(text);
    if (!line.problem) {
        const std::string_view rest = data.substr(equals + 1, line.end - equals - 1);
        const bool beforeComment = line.end < data.size() && data[line.end] == ';';
        const auto [first, end] = valueSpan(rest, beforeComment);
        line.valueBegin = equals + 1 + first;
        line.valueEnd = equals + 1 + end;
    }
}

std::optional<std::size_t> IniFile::find(const std::u16string& name) const {
    const auto it = keys_.find(name);
    if (it == keys_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t IniFile::keyCount() const {
    return std::size_t(std::count_if(keys_.begin(), keys_.end(), [this](const auto& key) {
        return !lines_[key.second].problem;
    }));
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const auto at = find(fullName(toUtf16(section), toUtf16(key)));
    if (!at || lines_[*at].problem) {
        return std::nullopt;
    }
    const Line& line = lines_[*at];
    const std::string_view spelling =
        std::string_view(text_).substr(line.valueBegin, line.valueEnd - line.valueBegin);
    if (auto text = plainValue(spelling)) {
        return text;
    }
    return std::string(spelling);
}

bool IniFile::unreadable(std::string_view section, std::string_view key) const {
    const auto at = find(fullName(toUtf16(section), toUtf16(key)));
    return at && lines_[*at].problem;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view text) {
    const std::u16string sectionName = toUtf16(section);
    const std::u16string keyName = toUtf16(key);
    Change change;
    change.section = sectionName.empty() ? std::u16string() : sectionName + u'/';
    change.name = fullName(sectionName, keyName);
    change.header = '[' + sectionSpelling(sectionName) + ']';
    change.key = escapeName(keyName);
    change.value = escapeValue(text);
    apply({change});
}

std::u16string IniFile::sectionOf(std::size_t line) const {
    const std::size_t header = lines_[line].header;
    return header == npos ? std::u16string() : lines_[header].name;
}

std::string IniFile::headerOf(std::size_t line) const {
    const std::size_t header = lines_[line].kind == Kind::Header ? line : lines_[line].header;
    if (header == npos) {
        return "[General]";
    }
    return text_.substr(lines_[header].start, lines_[header].end - lines_[header].start);
}

void IniFile::merge(const IniFile& other) {
    std::vector<Change> changes;
    for (std::size_t i = 0; i < other.lines_.size(); ++i) {
        const Line& line = other.lines_[i];
        if (line.kind != Kind::Key || other.keys_.at(line.name) != i || line.problem) {
            continue;
        }
        Change change;
        change.section = other.sectionOf(i);
        change.name = line.name;
        change.header = other.headerOf(i);
        change.key = other.text_.substr(line.start, line.keyEnd - line.start);
        change.value = other.text_.substr(line.valueBegin, line.valueEnd - line.valueBegin);
        changes.push_back(std::move(change));
    }
    apply(changes);
}

void IniFile::mergeUnder(const IniFile& older) {
    if (text_.empty()) {
        std::set<std::u16string> own = std::move(own_);
        *this = older;
        own_.merge(own);
        scan();
        return;
    }
    std::vector<Change> changes;
    for (std::size_t i = 0; i < older.lines_.size(); ++i) {
        const Line& line = older.lines_[i];
        if (line.kind != Kind::Key || older.keys_.at(line.name) != i || line.problem ||
            keys_.count(line.name)) {
            continue;
        }
        Change change;
        change.section = older.sectionOf(i);
        change.name = line.name;
        change.header = older.headerOf(i);
        change.line = older.text_.substr(line.start, line.end - line.start);
        changes.push_back(std::move(change));
    }
    apply(changes);
}

void IniFile::apply(const std::vector<Change>& changes) {
    std::vector<Edit> edits;
    // New keys by section, in the order they were asked for.
    std::vector<std::pair<const Change*, std::string>> added;
    for (const Change& change : changes) {
        if (const auto at = find(change.name)) {
            const Line& line = lines_[*at];
            if (!change.line.empty()) {
                continue;
            }
            if (line.problem) {
                edits.push_back(replacementOf(line, change.key + '=' + change.value));
            } else if (text_.compare(line.valueBegin, line.valueEnd - line.valueBegin,
                                     change.value) != 0) {
                edits.push_back(
                    {line.valueBegin, 0, change.value, line.valueEnd - line.valueBegin});
            }
            continue;
        }
        auto group = std::find_if(added.begin(), added.end(), [&](const auto& g) {
            return g.first->section == change.section;
        });
        if (group == added.end()) {
            group = added.insert(added.end(), {&change, std::string()});
        }
        group->second +=
            (change.line.empty() ? change.key + '=' + change.value : change.line) + lineEnd_;
    }
    std::string sections;
    for (const auto& [change, lines] : added) {
        if (auto edit = additionTo(change->section, lines)) {
            edits.push_back(*std::move(edit));
        } else {
            // A blank line between sections, as QSettings writes them.
            sections += (sections.empty() && lines_.empty() ? "" : lineEnd_) + change->header +
                        lineEnd_ + lines;
        }
    }
    if (!sections.empty()) {
        edits.push_back(additionOfSections(sections));
    }
    applyEdits(std::move(edits));
}

void IniFile::applyEdits(std::vector<Edit> edits) {
    if (edits.empty()) {
        return;
    }
    // At one place: an empty value at the very end, keys of a section there, then new sections,
    // then the whole line that starts there.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.at != b.at ? a.at < b.at : a.rank < b.rank;
    });
    std::string out;
    std::size_t done = 0;
    for (const Edit& edit : edits) {
        out.append(text_, done, edit.at - done);
        out += edit.insert;
        done = edit.at + edit.remove;
    }

    out.append(text_, done);
    text_ = std::move(out);
    scan();
}

// A whole unreadable line's replacement; a comment after it stays with the blanks before it, and
// so does the line end of a value that ran on to the end of the file.
IniFile::Edit IniFile::replacementOf(const Line& line, std::string text) const {
    std::size_t end = line.end;
    const bool beforeComment = end < text_.size() && text_[end] == ';';
    while (beforeComment && end > line.start && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) {
        --end;
    }
    if (line.end == text_.size() && isLineEnd(text_.back()) &&
        text_.find_first_of("\r\n", line.start) < line.end) {
        text += lineEnd_;
    }
    return {line.start, 3, std::move(text), end - line.start};
}

std::size_t IniFile::lineStartBefore(std::size_t at) const {
    while (at > 0 && !isLineEnd(text_[at - 1])) {
        --at;
    }
    return at;
}

// Where new keys of a section the file has go: after the last line of its last stretch. A last
// line that would take in text after it (an open quote, a backslash at the very end) keeps its
// place at the end, and what is added goes before it.
std::optional<IniFile::Edit> IniFile::additionTo(const std::u16string& section,
                                                 const std::string& lines) const {
    std::optional<std::size_t> last;
    std::u16string current; // the lines before any header have no section
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Header) {
            current = lines_[i].name;
        }
        if (current == section) {
            last = i;
        }
    }
    if (!last) {
        return std::nullopt;
    }
    if (open_ && *last + 1 == lines_.size()) {
        if (lines_.back().kind == Kind::Header) {
            return std::nullopt; // opened again before the open header, which follows it
        }
        return Edit{lineStartBefore(lines_.back().start), 1, lines};
    }
    const std::size_t at = lines_[*last].after;
    const bool needsEnd = at == text_.size() && !text_.empty() && !isLineEnd(text_.back());
    return Edit{at, 1, (needsEnd ? lineEnd_ : std::string()) + lines};
}

// New sections, each under its header: at the end of the file, or before a last line that would
// take them in, with that line's own section opened again after them.
IniFile::Edit IniFile::additionOfSections(const std::string& sections) const {
    if (open_ && !lines_.empty()) {
        const bool lastIsHeader = lines_.back().kind == Kind::Header;
        return {lineStartBefore(lines_.back().start), 2,
                sections + (lastIsHeader ? std::string() : headerOf(lines_.size() - 1) + lineEnd_)};
    }
    std::string insert;
    if (!text_.empty() && !isLineEnd(text_.back())) {
        insert += lineEnd_;
    }
    return {text_.size(), 2, insert + sections};
}

// Reads a file too large to hold a line at a time, keeping the lines of the keys wanted.
class Recovery {
  public:
    explicit Recovery(const IniFile::Names& wanted) : wanted_(wanted) {
        for (const auto& [section, key] : wanted) {
            wantedKeys_.insert(key);
        }
    }

    void take(char c) {
        if (c == '\n' && afterCR_) {
            afterCR_ = false;
            return;
        }
        afterCR_ = c == '\r';
        if (c == '\n' || c == '\r') {
            endLine();
        } else if (line_.size() < IniFile::kMaxRecoveredLine) {
            line_ += c;
        } else {
            overlong_ = true;
        }
    }

    void finish() {
        if (!line_.empty()) {
            endLine(); // a last line without its line end
        }
    }

    int lines() const { return number_; }

    // The lines kept, under their headers, read as one file.
    IniFile file() const {
        std::string text;
        for (const auto& [header, lines] : blocks_) {
            text += (text.empty() ? "" : "\n") + header + '\n' + lines;
        }
        return IniFile::parse(text, wanted_);
    }

  private:
    void endLine() {
        ++number_;
        std::string_view text = line_;
        if (number_ == 1 && text.starts_with(kMark)) {
            text.remove_prefix(kMark.size());
        }
        if (trimmed(text).starts_with('[')) {
            headerSound_ = !overlong_;
            header_ = text;
        } else if (!overlong_ && headerSound_) {
            keep(text);
        }
        line_.clear();
        overlong_ = false;
    }

    // The one reading of a line, on the line and the header it stands under.
    void keep(std::string_view text) {
        const std::size_t equals = text.find('=');
        if (equals == npos || !wantedKeys_.count(readerName(trimmed(text.substr(0, equals))))) {
            return;
        }
        const IniFile one = IniFile::parse(header_ + '\n' + std::string(text) + '\n', wanted_);
        if (one.damage_) {
            return;
        }
        for (const auto& [name, index] : one.keys_) {
            if (one.own_.count(name)) {
                const IniFile::Line& line = one.lines_[index];
                const std::string header = one.headerOf(index);
                auto block = std::find_if(blocks_.begin(), blocks_.end(),
                                          [&](const auto& b) { return b.first == header; });
                if (block == blocks_.end()) {
                    block = blocks_.insert(blocks_.end(), {header, std::string()});
                }
                block->second += one.text_.substr(line.start, line.end - line.start) + '\n';
            }
        }
    }

    const IniFile::Names& wanted_;
    std::set<std::u16string> wantedKeys_;
    std::vector<std::pair<std::string, std::string>> blocks_;
    std::string header_;      // the last section header, empty before any
    bool headerSound_ = true; // false after a header too long to have been kept
    std::string line_;
    bool overlong_ = false;
    bool afterCR_ = false;
    int number_ = 0;
};

IniFile IniFile::recover(const Source& next, const Names& wanted) {
    Recovery recovery(wanted);
    int limitLine = 0; // the line on which the file passes kMaxBytes
    std::size_t total = 0;
    std::vector<char> buffer(64 * 1024);
    while (total < kMaxScan) {
        const std::size_t n = next(buffer.data(), std::min(buffer.size(), kMaxScan - total));
        if (n == 0) {
            break;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (total + i == kMaxBytes) {
                limitLine = recovery.lines() + 1;
            }
            recovery.take(buffer[i]);
        }
        total += n;
    }
    if (total < kMaxScan) {
        recovery.finish();
    }
    IniFile result = recovery.file();
    result.damage_ = Damage{limitLine > 0 ? limitLine : recovery.lines() + 1,
                            "file larger than " + std::to_string(kMaxBytes) + " bytes"};
    return result;
}
