// SPDX-License-Identifier: MIT
#pragma once

// A property of a fuzz target that must hold for every input. A broken one aborts, so that the
// fuzzer keeps the input and the replay of kept inputs fails.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline void fuzzCheck(bool holds, std::string_view property, std::string_view detail = {}) {
    if (holds)
        return;
    std::string line = "fuzz: property broken: " + std::string(property);
    if (!detail.empty())
        line += ": " + std::string(detail);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}
