// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The settings file's text, kept as it stands, and its keys as QSettings reads them.
//
// The file is taken apart into lines the way QSettings' INI reader groups its bytes: a line ends
// at a line end (LF, CR or CRLF) that is neither escaped by a backslash nor inside quotes, or at
// a ";" outside quotes, which starts a comment running to the line end; a line starting with "["
// is a section header, one with an "=" outside quotes a key. Blank lines and comments go with the
// line after them. Names are read as QSettings reads them (escapes, "\" as "/", a later key of the
// same name wins), so a key is the one QSettings finds under that name.
//
// Nothing is ever rewritten but the keys that are set: a value that differs replaces the old one
// in its place (blanks, comments and the rest of its line stay), a new key goes at the end of its
// section, a new section at the end of the file, and every other byte stays where it is. A key
// whose line cannot be read as a plain value (bad characters, a value running over several lines)
// is unreadable: find() gives nothing for it, and set() replaces its whole line. Damage is an
// unreadable line of one of the keys asked for, the file's own.
class IniFile {
  public:
    // Far above anything a real settings file holds, and no more than the reader can take in
    // memory and time; a file past it is damaged. Lines have no limit of their own.
    static constexpr std::size_t kMaxBytes = 16u << 20;
    // How far into a file too large to read the keys worth recovering are looked for, and the
    // longest line that may hold one.
    static constexpr std::size_t kMaxScan = 16 * kMaxBytes;
    static constexpr std::size_t kMaxRecoveredLine = 64 * 1024;

    struct Damage {
        int line = 0; // the first damaged line, counted from 1
        std::string problem;
    };

    // (section, key) by name.
    using Names = std::set<std::pair<std::u16string, std::u16string>>;

    // All of `data`; damage() names the first unreadable line of a key of `own`.
    static IniFile parse(std::string_view data, const Names& own = {});

    // Fills a buffer with the file's next bytes and gives their count; 0 at the end.
    using Source = std::function<std::size_t(char*, std::size_t)>;
    // From a file too large to parse(), the keys of `wanted` only, read a line at a time so that
    // no more than a line is held; damage() says where the file passed kMaxBytes.
    static IniFile recover(const Source& next, const Names& wanted);

    const std::optional<Damage>& damage() const { return damage_; }
    // The keys that can be read.
    std::size_t keyCount() const;

    // The text a key stands for; for a value that is not a plain string, the file's own text.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    // True when the file has a line for the key that cannot be read.
    bool unreadable(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view text);
    // Every key of `other` as it spells it, set here.
    void merge(const IniFile& other);
    // Every readable key of `older` that we lack, its line as it stands there; all of `older`
    // when we hold nothing.
    void mergeUnder(const IniFile& older);

    // The file: what was read, with what was set since.
    const std::string& text() const { return text_; }

  private:
    enum class Kind { Header, Key, Other };
    // One line as the reader groups the bytes; the blank lines and comments before it are
    // skipped as the reader skips them.
    struct Line {
        std::size_t start = 0; // the reader's line: from here
        std::size_t end = 0;   // to here, before a line end or a ";" comment
        std::size_t after = 0; // past the rest of its last line and that line's end
        Kind kind = Kind::Other;
        // A header: "" for the keys of no section, else the section's name and "/". A key: that
        // of its section and its own name, the name QSettings keeps it under.
        std::u16string name;
        std::size_t header = 0; // for a key, its section's header line, or npos before any
        std::size_t keyEnd = 0; // for a key, where its name ends
        std::size_t valueBegin = 0, valueEnd = 0; // a readable value's spelling
        std::optional<std::string> problem;       // why a key cannot be read
        int number = 0;                           // the file's line it starts on, from 1
    };
    // What one set() or merged key asks for.
    struct Change;
    struct Edit {
        std::size_t at = 0;
        int rank = 0; // the order of edits at one place: value, keys, sections, whole line
        std::string insert;
        std::size_t remove = 0;
    };

    void scan();
    void judgeOwnKeys();
    void classify(Line& line, std::size_t equals, std::optional<std::string> joined,
                  bool firstAfterMark) const;
    std::optional<std::size_t> find(const std::u16string& name) const;
    void apply(const std::vector<Change>& changes);
    void applyEdits(std::vector<Edit> edits);
    std::optional<Edit> additionTo(const std::u16string& section, const std::string& lines) const;
    Edit additionOfSections(const std::string& sections) const;
    Edit replacementOf(const Line& line, std::string text) const;
    std::size_t lineStartBefore(std::size_t at) const;
    std::string headerOf(std::size_t line) const;
    std::u16string sectionOf(std::size_t line) const;

    friend class Recovery;

    std::string text_;
    std::vector<Line> lines_;
    bool open_ = false;          // the last line would take in any text added after it
    std::string lineEnd_ = "\n"; // the file's own, for lines added to it
    std::set<std::u16string> own_;
    std::unordered_map<std::u16string, std::size_t> keys_; // each name's last line
    std::optional<Damage> damage_;
};
