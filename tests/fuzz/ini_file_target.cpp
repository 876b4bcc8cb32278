// SPDX-License-Identifier: MIT
// The settings file's one reading and one writing, in memory: whatever the reading makes of an
// input, the text written for it reads back undamaged, with the same keys holding the same
// texts, and writing that again gives the same text.

#include "fuzz_check.h"
#include "fuzz_names.h"
#include "settings/ini_file.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const IniFile read = IniFile::parse(input);
    const std::string written = read.text();
    const IniFile again = IniFile::parse(written);
    fuzzCheck(!again.damage(), "our own text is never damaged",
              again.damage() ? again.damage()->problem : std::string());
    fuzzCheck(again.keyCount() == read.keyCount(), "our own text keeps every key");
    fuzzCheck(again.text() == written, "writing what was read gives the same text");
    for (const auto& [section, key] : namesIn(input))
        fuzzCheck(again.find(section, key) == read.find(section, key),
                  "a key holds the same text after writing", section + "/" + key);
    return 0;
}
