// SPDX-License-Identifier: MIT
#include "report/locale.h"

#include <clocale>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <langinfo.h>
#include <strings.h>

namespace {

bool codesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

} // namespace

void useUtf8Locale() {
    // An environment that names a locale this machine lacks leaves the C locale in place.
    std::setlocale(LC_ALL, "");
    if (codesetIsUtf8())
        return;
    std::string language = std::setlocale(LC_CTYPE, nullptr);
    language = language.substr(0, language.find_first_of(".@"));
    std::string chosen;
    for (const std::string& candidate : {language + ".UTF-8", std::string("C.UTF-8")}) {
        if (std::setlocale(LC_CTYPE, candidate.c_str()) && codesetIsUtf8()) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.empty())
        return;
    // LC_ALL would override the character type: its value goes to each category instead.
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        const std::string value = all;
        for (const char* category : {"LANG", "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",
                                     "LC_NUMERIC", "LC_TIME", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                     "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            setenv(category, value.c_str(), 1);
        unsetenv("LC_ALL");
    }
    setenv("LC_CTYPE", chosen.c_str(), 1);
}
