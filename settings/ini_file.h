// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

// The settings file's contents: sections of keys, each key with its value as the file spells it.
// This is the one reading of the file: what parse() accepts is exactly what find() then returns.
// Text that it cannot read is damage, skipped and reported, never guessed at.
//
// A line is blank, a comment (";" or "#" first), a header "[name]" (a comment may follow it) or
// "key=value" (a ";" outside quotes ends the value, and the blanks before it go with it; an empty
// key is a key). Line ends are LF, CRLF or CR. Names are spelled as escapeName() writes them; a
// later key or section of the same name adds to or replaces the earlier one. Values we did not
// write are carried along byte for byte.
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

    // The readable part of `data`: damaged lines are left out, and so are the keys of a section
    // whose header is damaged.
    static IniFile parse(std::string_view data);

    // (section, key) by name.
    using Names = std::set<std::pair<std::u16string, std::u16string>>;
    // Fills a buffer with the file's next bytes and gives their count; 0 at the end.
    using Source = std::function<std::size_t(char*, std::size_t)>;
    // From a file too large to parse(), the keys of `wanted` only, read a line at a time so that
    // no more than a line is held; damage() says where the file passed kMaxBytes.
    static IniFile recover(const Source& next, const Names& wanted);

    const std::optional<Damage>& damage() const { return damage_; }
    std::size_t keyCount() const;

    // The text a key stands for; for a value that is not a plain string, the file's own text.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view text);
    // Every key of `other` as it stands there, replacing ours of the same name.
    void merge(const IniFile& other);
    // Every key of `older` that we lack, as it stands there.
    void mergeUnder(const IniFile& older);

    // The file as QSettings writes it: sections and keys sorted by name, a blank line between
    // sections, "\n" line ends. Comments are not kept.
    std::string text() const;

  private:
    struct Entry {
        std::string spelling; // the key as the file spells it
        std::string value;    // the value as the file spells it
    };
    struct Section {
        std::string spelling; // between the brackets
        std::map<std::u16string, Entry> entries;
    };

    Section& section(const std::u16string& name, std::string_view spelling);

    std::map<std::u16string, Section> sections_; // "" holds the keys before any header
    std::optional<Damage> damage_;
};
