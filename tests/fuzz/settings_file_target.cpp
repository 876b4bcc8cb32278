// SPDX-License-Identifier: MIT
// A whole settings file through the store, as a run of the program meets it: read every key,
// write back what the main window and the palette dialog write, save, and read the result again.
// What was readable is still there, the writes read back as written, the save succeeds, and the
// store never calls its own output damaged.

#include "fuzz_check.h"
#include "fuzz_names.h"
#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/text_forms.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One directory per process, gone when the process ends; one fresh directory in it per input.
const fs::path& processDirectory() {
    static const fs::path base = [] {
        const fs::path shm = "/dev/shm";
        std::error_code error;
        const fs::path root = fs::is_directory(shm, error) ? shm : fs::temp_directory_path();
        return root / ("tessavine-fuzz-" + std::to_string(::getpid()));
    }();
    static const bool cleanedAtExit = std::atexit([] {
                                          std::error_code error;
                                          fs::remove_all(processDirectory(), error);
                                      }) == 0;
    (void)cleanedAtExit;
    return base;
}

fs::path freshDirectory() {
    static unsigned long long count = 0;
    const fs::path dir = processDirectory() / std::to_string(count++);
    fs::create_directories(dir);
    return dir;
}

std::size_t filesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        n += entry.path().filename() != "Tessavine.conf.lock";
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fs::path dir = freshDirectory();
    const fs::path file = dir / "Tessavine.conf";
    std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    const std::string app(kApplicationTitle);

    const std::vector<Name> names = namesIn(text);
    std::vector<std::optional<std::string>> before;
    std::vector<std::pair<const KeyRow*, std::string>> written;
    {
        SettingsStore store(file.string());
        for (const auto& [section, key] : names)
            before.push_back(store.find(app, section, key));
        // What the main window's close and the palette dialog's close write: each value as it was
        // read, or the design value where the text was not one.
        for (const KeyRow& row : stripRows()) {
            const auto stored = store.find(app, row.section, row.key);
            const auto value = stored ? parsePosition(*stored) : std::nullopt;
            written.emplace_back(&row, positionText(value.value_or(row.design.position)));
        }
        const KeyRow& preview = keyRow(23);
        const KeyRow& sample = keyRow(24);
        const KeyRow& size = keyRow(25);
        const KeyRow& name = keyRow(27);
        auto colourOf = [&](const KeyRow& row) {
            const auto stored = store.find(app, row.section, row.key);
            const auto value = stored ? parseColour(*stored) : std::nullopt;
            return colourText(value.value_or(row.design.colour));
        };
        written.emplace_back(&preview, colourOf(preview));
        written.emplace_back(&sample, colourOf(sample));
        const auto storedName = store.find(app, name.section, name.key);
        written.emplace_back(&name, storedName && isValidFontName(*storedName)
                                        ? *storedName
                                        : std::string(name.design.text));
        const auto storedSize = store.find(app, size.section, size.key);
        const auto points = storedSize ? parseFontSize(*storedSize) : std::nullopt;
        written.emplace_back(&size, fontSizeText(points.value_or(size.design.number)));
        for (const auto& [row, value] : written)
            store.write(app, row->section, row->key, value);
        fuzzCheck(store.save(), "a save in a writable directory succeeds");
    }
    const std::size_t filesAfterSave = filesIn(dir);
    {
        SettingsStore again(file.string());
        for (const auto& [row, value] : written) {
            const auto back = again.find(app, row->section, row->key);
            fuzzCheck(back == value, "a write reads back as written",
                      std::string(row->section) + "/" + std::string(row->key));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool overwritten = false;
            for (const auto& [row, value] : written)
                overwritten =
                    overwritten || (names[i].first == row->section && names[i].second == row->key);
            if (before[i] && !overwritten)
                fuzzCheck(again.find(app, names[i].first, names[i].second) == before[i],
                          "what was readable is still there",
                          names[i].first + "/" + names[i].second);
        }
    }
    fuzzCheck(filesIn(dir) == filesAfterSave, "the store never calls its own output damaged");
    std::error_code error;
    fs::remove_all(dir, error);
    return 0;
}
