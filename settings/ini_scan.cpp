/*
 * Splits raw INI text into logical lines, judges each one, and keeps the sound ones as text in the
 * same syntax. scanIni() joins physical lines that end in an escape, then hands the result to
 * checkLine(), which names the first thing wrong with it or passes it. Only the first problem is
 * recorded with its line number, but scanning goes on to the end so that later sound lines still
 * reach the salvage. A flag carried from line to line remembers whether the current section's
 * header was sound, and keys under a damaged header are dropped with it.
 */
#include "settings/ini_scan.h"

#include <cstddef>
#include <optional>

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // The second search cannot fail, because the first one has already found a character that is
    // not a blank.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Ends in an odd run of backslashes: QSettings joins the next line onto it.
bool continues(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == '\\') {
        ++n;
    }
    return n % 2 == 1;
}

// What is wrong with one logical line, if anything. Sets `header` for a [section] line.
std::optional<std::string> checkLine(std::string_view line, bool& header) {
    header = false;
    if (line.find('\0') != std::string_view::npos) {
        return "NUL byte";
    }
    if (!isUtf8(line)) {
        return "not UTF-8 text";
    }
    // Newline is let through because scanIni() puts one between joined physical lines. A carriage
    // return is refused here, since the one that ends a line has already been removed.
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n') {
            return "control character";
        }
    }
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
        return std::nullopt;
    }
    if (t.front() == '[') {
        // Set before the checks below, so that the caller also learns that a broken line was meant
        // as a header.
        header = true;
        if (t.back() != ']' || t.size() < 3) {
            return "broken section header";
        }
        // "[]" already fails the size test above; this catches names made of blanks, such as "[
        // ]".
        if (trimmed(t.substr(1, t.size() - 2)).empty()) {
            return "empty section name";
        }
        return std::nullopt;
    }
    // Mirrors how QSettings splits a line: quotes hide "=" and ";", a backslash hides the next
    // character, an unquoted ";" starts a comment.
    bool inQuotes = false;
    // Position of the first "=" that counts. In a\=b=c the escaped one at index 2 is skipped, so
    // this becomes 4.
    std::size_t equals = std::string_view::npos;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && equals == std::string_view::npos) {
            equals = i;
        } else if (c == ';' && !inQuotes) {
            break;
        }
    }
    if (inQuotes) {
        return "unterminated quote";
    }
    if (equals == std::string_view::npos) {
        return "not a key=value line";
    }
    if (trimmed(t.substr(0, equals)).empty()) {
        return "empty key";
    }
    return std::nullopt;
}

} // namespace

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // 80 to BF can only continue a sequence, C0 and C1 could only begin overlong forms,
            // and F5 upwards would pass U+10FFFF.
            return false;
        }
        if (text.size() - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest code point that needs each number of extra bytes; anything lower is an overlong
        // form. E0 80 80 decodes to 0, below 0x800, and is refused.
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

IniScan scanIni(std::string_view data) {
    IniScan scan;
    if (data.starts_with("\xEF\xBB\xBF")) {
        data.remove_prefix(3);
    }
    bool sectionSound = true; // keys before any header belong to QSettings' general section
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < data.size()) {
        // A joined line is reported by the number of its first physical line, while lineNumber
        // moves on past all of them.
        const int firstLine = lineNumber + 1;
        std::string logical;
        bool joined = false;
        bool truncated = false;
        while (true) {
            std::size_t end = data.find('\n', pos);
            std::string_view physical = data.substr(
                pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? data.size() : end + 1;
            ++lineNumber;
            if (physical.ends_with('\r')) {
                physical.remove_suffix(1);
            }
            if (joined) {
                logical += '\n';
            }
            logical += physical;
            const std::string_view t = trimmed(physical);
            // A comment ends at its own line end even after a backslash, so it cannot swallow the
            // key below it. On a joined line a leading ";" or "#" is part of the value.
            const bool comment = !joined && !t.empty() && (t.front() == ';' || t.front() == '#');
            if (comment || !continues(physical)) {
                break;
            }
            if (pos >= data.size()) {
                truncated = true;
                break;
            }
            joined = true;
        }

        bool header = false;
        std::optional<std::string> problem =
            truncated ? std::optional<std::string>("line ends in an escape")
                      : checkLine(logical, header);
        if (problem) {
            if (scan.sound) {
                scan.sound = false;
                scan.badLine = firstLine;
                scan.problem = *problem;
            }
            // checkLine() returns before it looks for a bracket when the bytes themselves are bad,
            // and is not called at all for a truncated line, so the text is tested here too.
            if (header || trimmed(logical).starts_with('[')) {
                sectionSound = false;
            }
            continue;
        }
        const std::string_view t = trimmed(logical);
        if (t.empty() || t.front() == ';' || t.front() == '#') {
            continue;
        }
        if (header) {
            sectionSound = true;
        } else if (!sectionSound) {
            // The line itself is sound, but its header was not; kept, it would land in the section
            // before.
            continue;
        }
        scan.salvage += logical;
        scan.salvage += '\n';
    }
    return scan;
}
