#pragma once

#include <string>
#include <string_view>

// A strict reading of an INI settings file, line by line, before QSettings sees it. QSettings
// reads past damage silently and would overwrite the file at its next save; this tells us first.
struct IniScan {
    bool sound = true;
    int badLine = 0;     // the first damaged line, counted from 1
    std::string problem; // what is wrong with it
    // The sound sections with their sound key=value lines, in the file's own syntax.
    std::string salvage;
};

IniScan scanIni(std::string_view data);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);
