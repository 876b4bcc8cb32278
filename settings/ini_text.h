// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The spellings of names and values in the settings file, both ways. They are those QSettings
// uses for plain string values, so that a file written by either reads the same in the other.
// Names are held decoded as UTF-16, since that is the order QSettings sorts them in.

// `text` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");
// True when `a` and `b` differ at most in the case of ASCII letters.
bool equalsNoCase(std::string_view a, std::string_view b);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(std::string_view text);

// Well-formed UTF-8 as UTF-16; anything else comes out as U+FFFD, one per bad byte.
std::u16string toUtf16(std::string_view text);

// A section or key name as the file spells it: letters, digits, "_", "-" and "." as they are,
// "/" as "\", every other character as %XX or %UXXXX.
std::string escapeName(std::u16string_view name);
// The reverse, for any spelling: "\" is "/", %XX and %UXXXX with exactly two or four hex digits
// are the character, anything else stands for itself.
std::u16string unescapeName(std::string_view spelling);

// A plain string as the file spells it: escaped, quoted when it holds ";", "," or "=" or starts
// or ends with a blank; "@" doubled in front, and a text with NUL characters as @String(...).
std::string escapeValue(std::string_view text);
// The text that `spelling` stands for when it is a plain string, as escapeValue writes it and as
// hand editing is likely to leave it. Lists (an unquoted ","), the other "@" forms, unknown
// escapes and lone surrogates give nothing: such a value is someone else's and is only carried
// along as it stands.
std::optional<std::string> plainValue(std::string_view spelling);
