// SPDX-License-Identifier: MIT
#pragma once

#include "report/report.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The name every settings access of the program goes under.
inline constexpr std::string_view kApplicationTitle = ProgramTitle;

// A read's default: a position, a colour, a font number (size or bold flag) or a font name.
using SettingDefault = std::variant<float, std::int32_t, std::int16_t, std::string>;

// The default in its text form, as a read of an absent key returns it.
std::string defaultText(const SettingDefault& value);

// The per-user settings file of an application: $XDG_CONFIG_HOME/<app>/<app>.conf, an INI file
// with one group per section. Open it when needed and let it go: nothing is cached across stores
// except what the file holds. The file is read at the first read; one with an unreadable line of
// the program's own keys is then kept aside and saved afresh, every other line as it stood and
// those keys at their defaults. A save takes the file's lock for a bounded time, reads the file
// again, lays this store's writes over it (only the lines of the keys written change) and
// replaces it in one step.
class SettingsStore {
  public:
    SettingsStore();
    // The application title's settings in `file` instead of the per-user one.
    explicit SettingsStore(std::string file);
    ~SettingsStore(); // saves what was written and not yet saved
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::string read(std::string_view application, std::string_view section, std::string_view key,
                     const SettingDefault& def);
    // The stored text, or nothing when the key is absent.
    std::optional<std::string> find(std::string_view application, std::string_view section,
                                    std::string_view key);
    void write(std::string_view application, std::string_view section, std::string_view key,
               std::string_view text);

    // Writes everything written so far; on failure says why on stderr and returns false. A failed
    // save keeps what it could not write, for the next save to try again.
    bool save();
    // Why the last save failed, as its line on stderr gives the reason; empty after a success.
    const std::string& failure() const { return failure_; }

    // The file of the application title.
    std::string filePath() const;

    class Backend;

  private:
    Backend& backend(std::string_view application);

    std::string file_;
    std::string failure_;
    std::map<std::string, std::unique_ptr<Backend>, std::less<>> backends_;
};
