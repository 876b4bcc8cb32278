// SPDX-License-Identifier: MIT
// Each case but the last spells a strip element that does not exist or binds one as the wrong
// type, and the build must stop there instead of the program failing at its start. The last one,
// spelt right, must build: it shows that the others fail for their spelling alone.

#include "main/strip.h"

#if defined(MISSPELT_MEMBER)
tk::Image& bound(const Strip& strip) {
    return strip.get<"Image9">();
}
#elif defined(MISSPELT_TABLE_ROW)
struct Row {
    std::string_view element;
};
constexpr std::array<Row, 2> Rows = {{{"Image4"}, {"Shape5(8)"}}};
constexpr auto Resolved = strip::rowsOf<Rows, &Row::element>();
#elif defined(WRONG_TYPE)
tk::Line& bound(const Strip& strip) {
    return strip.get<"Image4">();
}
#elif defined(SPELT_RIGHT)
tk::Image& bound(const Strip& strip) {
    return strip.get<"Image4">();
}
struct Row {
    std::string_view element;
};
constexpr std::array<Row, 2> Rows = {{{"Image4"}, {"Shape5(7)"}}};
constexpr auto Resolved = strip::rowsOf<Rows, &Row::element>();
static_assert(Resolved[1] == strip::frameRow(7));
#endif
