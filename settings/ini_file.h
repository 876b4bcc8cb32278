// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The settings file's contents: sections of keys, each key with its value as the file spells it.
// This is the one reading of the file: what parse() accepts is exactly what find() then returns.
// Text that it cannot read is damage, skipped and reported, never guessed at.
//
// A line is blank, a comment (";" or "#" first), a header "[name]" (a comment may follow it) or
// "key=value" (a ";" outside quotes ends the value). Line ends are LF, CRLF or CR. Names are
// spelled as escapeName() writes them; a later key or section of the same name adds to or
// replaces the earlier one. Values we did not write are carried along byte for byte.
class IniFile {
  public:
    static constexpr std::size_t kMaxBytes = 1 << 20;  // a file past this is damaged
    static constexpr std::size_t kMaxLine = 64 * 1024; // and so is a line past this

    struct Damage {
        int line = 0; // the first damaged line, counted from 1
        std::string problem;
    };

    // The readable part of `data`: damaged lines are left out, and so are the keys of a section
    // whose header is damaged.
    static IniFile parse(std::string_view data);

    const std::optional<Damage>& damage() const { return damage_; }
    std::size_t keyCount() const;

    // The text a key stands for; for a value that is not a plain string, the file's own text.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    void set(std::string_view section, std::string_view key, std::string_view text);
    // Every key of `other` as it stands there, replacing ours of the same name.
    void merge(const IniFile& other);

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
