// SPDX-License-Identifier: MIT
#pragma once

// The store against the toolkit's own INI reader and writer, in two ways.
//
// runCase: a file of random sections, keys and values, written by QSettings, is read by the store,
// which writes its own keys into it and saves; read again by QSettings, it holds what QSettings
// read of its own file, plus the store's keys as the store wrote them.
//
// runRawCase: a file put together from raw fragments, as people and other tools leave them
// (comments of both kinds, blank lines, odd headers, lines without "=", values that run on over a
// line end, other encodings, CR-LF), lives through a start and a close of the program's store.
// Every fragment that is not a line of the program's own keys comes back byte for byte, in its
// order, and QSettings reads what it read before, but the program's keys.
//
// Shared by the start-value driven test and the fuzz target, which differ only in where their
// choices come from.

#include "settings/key_table.h"
#include "settings/settings_store.h"
#include "settings/text_forms.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace differential {

// Gives a number below `n` (n > 0) each time it is asked.
using Choose = std::function<std::uint32_t(std::uint32_t n)>;

// The characters that names and values are made of: the ones with a meaning in the file, blanks,
// control characters and non-ASCII, one of them outside the basic plane.
inline const QString& alphabet() {
    static const QString chars =
        QString::fromUtf8(
            " \t\n\r\\\"';,=#[]%@/_-.aZ09fx\x01\x1f\x7f\xC3\xBC\xE2\x82\xAC\xEF\xBB\xBF") +
        QChar(0) + QChar(0xD83C) + QChar(0xDFA8);
    return chars;
}

inline QString text(const Choose& choose, std::uint32_t most) {
    QString out;
    for (std::uint32_t n = choose(most + 1); n > 0; --n) {
        const int i = int(choose(std::uint32_t(alphabet().size())));
        if (alphabet()[i].isHighSurrogate())
            out += alphabet().mid(i, 2);
        else if (!alphabet()[i].isLowSurrogate())
            out += alphabet()[i];
    }
    return out;
}

// A name for QSettings: no NUL, which it cannot keep in a key.
inline QString name(const Choose& choose) {
    QString out = text(choose, 6);
    out.remove(QChar(0));
    return out;
}

inline QVariant value(const Choose& choose) {
    const std::uint32_t kind = choose(32);
    if (kind < 6) { // a list, its items as random as a single value
        QStringList items;
        for (std::uint32_t n = choose(4); n > 0; --n)
            items << text(choose, 5);
        return items;
    }
    if (kind == 6) // longer than any line a reader might think enough
        return QString(int(70000 + choose(100)), QChar(u'v')) + text(choose, 4);
    return text(choose, 16);
}

// Held as QSettings names them: QString::fromStdString() would drop a leading U+FEFF.
struct Own {
    QString section, key, text;
};

// A text of the store's own. The store writes a U+FEFF as it stands, as QSettings does, and
// QSettings drops it on reading (an "@" after it then reads as a form): the store keeps it, which
// loses less, so its own texts here go without.
inline QString ownText(const Choose& choose) {
    return text(choose, 12).remove(QChar(0xFEFF));
}

// Runs one case in `dir`; empty when the property holds, otherwise what broke.
inline QString runCase(const Choose& choose, const QString& dir) {
    const QString theirs = dir + "/theirs.conf";
    const QString ours = dir + "/ours.conf";
    {
        QSettings writer(theirs, QSettings::IniFormat);
        for (std::uint32_t n = 1 + choose(8); n > 0; --n) {
            const QString section = choose(4) == 0 ? QString() : name(choose);
            const QString key = section.isEmpty() ? name(choose) : section + '/' + name(choose);
            writer.setValue(key, value(choose));
        }
    }
    // QSettings writes no file when every key it was given was one it refuses. Each file is read
    // under a name QSettings has not seen, since it answers a name it knows from memory.
    const QString fresh = dir + "/theirs-read.conf";
    for (const QString& copy : {fresh, ours})
        if (QFile::exists(theirs) ? !QFile::copy(theirs, copy)
                                  : !QFile(copy).open(QIODevice::WriteOnly))
            return "cannot copy the file";
    QMap<QString, QVariant> expected;
    {
        const QSettings reader(fresh, QSettings::IniFormat);
        for (const QString& key : reader.allKeys())
            expected[key] = reader.value(key);
    }

    // The store's own keys, some over keys of QSettings' file.
    std::vector<Own> own;
    for (std::uint32_t n = choose(4); n > 0; --n) {
        const auto existing = expected.keys();
        if (!existing.isEmpty() && choose(2) == 0) {
            const QString taken = existing[int(choose(std::uint32_t(existing.size())))];
            if (!taken.contains('/'))
                continue;
            own.push_back({taken.section('/', 0, 0), taken.section('/', 1), ownText(choose)});
        } else {
            QString section = name(choose);
            section.remove('/');
            QString key = name(choose);
            key.remove('/');
            if (section.isEmpty() || key.isEmpty())
                continue;
            own.push_back({section, key, ownText(choose)});
        }
    }
    {
        SettingsStore store(ours.toStdString());
        for (const Own& o : own)
            store.write(kApplicationTitle, o.section.toStdString(), o.key.toStdString(),
                        o.text.toStdString());
        // A save that writes nothing still proves the file whole: no keys of its own were due.
        if (!store.save())
            return "the store's save failed";
    }
    const QSettings back(ours, QSettings::IniFormat);
    QMap<QString, QVariant> found;
    for (const QString& key : back.allKeys())
        found[key] = back.value(key);
    for (const Own& o : own)
        expected[o.section + '/' + o.key] = o.text;
    if (found == expected)
        return {};
    const auto shown = [](const QVariant& v) {
        QString out;
        for (const QChar c : v.toStringList().join(QStringLiteral("\u2016")).left(80))
            out += c.unicode() < 0x20 || c.unicode() > 0x7e
                       ? QString("\\u%1").arg(uint(c.unicode()), 4, 16, QChar('0'))
                       : QString(c);
        return (v.typeId() == QMetaType::QStringList ? "list " : "") + out;
    };
    QString what;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!found.contains(it.key()))
            what += "lost " + it.key() + "; ";
        else if (found[it.key()] != it.value())
            what += it.key() + ": " + shown(it.value()) + " came back as " +
                    shown(found[it.key()]) + "; ";
    }
    for (auto it = found.begin(); it != found.end(); ++it)
        if (!expected.contains(it.key()))
            what += "gained " + it.key() + "; ";
    QFile theirsFile(theirs), oursFile(ours);
    const auto lines = [](QFile& file) {
        if (!file.open(QIODevice::ReadOnly))
            return "(unreadable: " + file.errorString() + ")\n";
        QString out;
        for (const QByteArray& line : file.readAll().split('\n'))
            out += QString::fromUtf8(line.left(100)) + '\n';
        return out;
    };
    return what + "\nQSettings wrote:\n" + lines(theirsFile) + "the store wrote:\n" +
           lines(oursFile);
}

// A piece of a raw file, and whether it is a line of the program's own keys, which the store may
// rewrite.
struct Fragment {
    QByteArray bytes;
    bool own = false;
};

inline QByteArray pick(const Choose& choose, std::initializer_list<const char*> choices) {
    const auto* it = choices.begin() + choose(std::uint32_t(choices.size()));
    return QByteArray(*it);
}

// Text that neither quotes nor escapes, so that a line of it ends where it seems to.
inline QByteArray plainText(const Choose& choose, std::uint32_t most) {
    static const QByteArray chars =
        QByteArray(" \t;,=#[]%@/_-.aZ09fx\x01\x7f\xC3\xBC\xE2\x82\xAC") + QByteArray("\xe9\xff", 2);
    QByteArray out;
    for (std::uint32_t n = choose(most + 1); n > 0; --n)
        out += chars[int(choose(std::uint32_t(chars.size())))];
    return out;
}

inline QByteArray rowName(const KeyRow& row) {
    return QByteArray(row.key.data(), qsizetype(row.key.size())).replace(" ", "%20");
}

inline QByteArray rowSection(const KeyRow& row) {
    return QByteArray(row.section.data(), qsizetype(row.section.size()));
}

// A line of one of the program's keys: readable, or damaged in one of the ways a line can be.
inline QByteArray ownLine(const Choose& choose, const KeyRow& row, const QByteArray& eol) {
    const QByteArray key = rowName(row);
    const QByteArray spelled = choose(3) == 0 ? "  " + key + " = " : key + "=";
    // One line in four damaged, so that most files have none and some have several.
    switch (choose(4) == 0 ? choose(5) : 5 + choose(4)) {
    case 0:
        return spelled + "\xff\xfe";
    case 1:
        return spelled + QByteArray("12\0", 3);
    case 2:
        return spelled + "7\x01";
    case 3: // the reader joins the next line to it
        return spelled + "abc\\" + eol + "swallowed=1";
    case 4: // its quote closes on the next line
        return spelled + "\"open" + eol + "more=\"";
    case 5:
        return spelled + pick(choose, {"Serif", "\"Sans, Bold\"", "x;y", "@Rect(1 2 3 4)"});
    default:
        return spelled + QByteArray::number(int(choose(4000)) - 300) +
               pick(choose, {"", " ; note", ",5", "  "});
    }
}

inline QByteArray foreignLine(const Choose& choose, const QByteArray& eol) {
    switch (choose(12)) {
    case 0:
        return ";" + plainText(choose, 12);
    case 1:
        return "#" + plainText(choose, 12);
    case 2:
        return pick(choose, {"", "  ", "\t"});
    case 3:
        return pick(choose, {"c=x;y", "url=http://h/p?q=1;r=2", "k=  lead", "spaced = a b",
                             "list=a, b", "at=@Rect(1 2 3 4)", "esc=C:\\Fonts", "q=\"a;b\" ; c"});
    case 4:
        return "x" + plainText(choose, 6).replace('=', '-') + "=" + plainText(choose, 14);
    case 5: // a value the reader runs on over a line end, closed again
        return choose(2) == 0 ? "a=first\\" + eol + "b=1" : "q=\"x" + eol + "y\" ; c";
    case 6:
        return pick(choose, {"caf\xe9=\xe9t\xe9", "\xff\xfe raw", "ctl=\x01\x02"});
    case 7:
        return QByteArray("nul=a\0b", 7);
    case 8:
        return pick(choose, {"no equals here", "=value", "key==double", "# MainLeft=1",
                             "#MainLeft2=5", "  indented=1"});
    case 9:
        return "x" + plainText(choose, 6).replace('=', '-') + "=\"" +
               plainText(choose, 10).replace('"', '\'') + "\"";
    default:
        return "other" + QByteArray::number(choose(50)) + "=" + plainText(choose, 10);
    }
}

// A header and the section it opens for QSettings, as far as the program's rows go: empty for a
// section that is not one of them.
inline std::pair<QByteArray, QByteArray> header(const Choose& choose) {
    if (choose(2) == 0) {
        const QByteArray name = rowSection(kKeyTable[choose(std::uint32_t(kKeyTable.size()))]);
        return {pick(choose, {"[", "  ["}) + name + pick(choose, {"]", "] junk", "] ; c"}), name};
    }
    return {pick(choose, {"[Other]", "[Other] junk", "[]", "[Broken", "[%General]", "[General]",
                          "[Sp aced]", "[caf\xe9]"}),
            QByteArray()};
}

inline std::vector<Fragment> rawFile(const Choose& choose) {
    const QByteArray eol = pick(choose, {"\n", "\n", "\r\n", "\r"});
    std::vector<Fragment> file;
    if (choose(6) == 0)
        file.push_back({"\xEF\xBB\xBF", false});
    QByteArray section; // the program's section the lines stand in, if any
    for (std::uint32_t n = 1 + choose(24); n > 0; --n) {
        const std::uint32_t kind = choose(10);
        if (kind < 2) {
            const auto [line, name] = header(choose);
            file.push_back({line + eol, false});
            section = name;
        } else if (kind < 5) {
            const KeyRow& row = kKeyTable[choose(std::uint32_t(kKeyTable.size()))];
            if (section != rowSection(row)) {
                section = rowSection(row);
                file.push_back({"[" + section + "]" + eol, false});
            }
            file.push_back({ownLine(choose, row, eol) + eol, true});
        } else {
            file.push_back({foreignLine(choose, eol) + eol, false});
        }
    }
    // The last line may end without its line end, or run on to the end of the file.
    switch (choose(6)) {
    case 0:
        if (!file.empty() && !file.back().own && file.back().bytes.endsWith(eol))
            file.back().bytes.chop(eol.size());
        break;
    case 1:
        file.push_back({"tail=\"never closed" + eol + "x=1" + eol, false});
        break;
    case 2:
        file.push_back({pick(choose, {"tail=ends\\", "tail=ends\\\n"}), false});
        break;
    default:
        break;
    }
    return file;
}

inline QMap<QString, QVariant> readBack(const QString& path) {
    QMap<QString, QVariant> keys;
    const QSettings reader(path, QSettings::IniFormat);
    for (const QString& key : reader.allKeys())
        if (!key.isEmpty()) // a name QSettings lists but will not look up
            keys[key] = reader.value(key);
    return keys;
}

inline QString rowKey(const KeyRow& row) {
    return QString::fromUtf8(row.section.data(), qsizetype(row.section.size())) + '/' +
           QString::fromUtf8(row.key.data(), qsizetype(row.key.size()));
}

inline QString designText(const KeyRow& row) {
    switch (row.form) {
    case TextForm::Position:
        return QString::fromStdString(positionText(row.design.position));
    case TextForm::Colour:
        return QString::fromStdString(colourText(row.design.colour));
    case TextForm::FontSize:
    case TextForm::FontBold:
        return QString::fromStdString(fontNumberText(row.design.number));
    case TextForm::FontName:
        break;
    }
    return QString::fromUtf8(row.design.text.data(), qsizetype(row.design.text.size()));
}

inline QString shownBytes(const QByteArray& bytes) {
    QString out;
    for (const char c : bytes.left(300))
        out += c >= 0x20 && c < 0x7f ? QString(QChar(c))
                                     : QString("\\x%1").arg(uint(uchar(c)), 2, 16, QChar('0'));
    return out;
}

// Runs one raw case in `dir`; empty when the properties hold, otherwise what broke. Sets `kept`
// to the number of fragments that were not the program's own, each of which came back whole.
inline QString runRawCase(const Choose& choose, const QString& dir, int* kept = nullptr) {
    const std::vector<Fragment> fragments = rawFile(choose);
    QByteArray original;
    for (const Fragment& f : fragments)
        original += f.bytes;
    const QString ours = dir + "/raw.conf";
    const QString copy = dir + "/raw-read.conf";
    for (const QString& path : {ours, copy}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(original) != original.size())
            return "cannot write the file";
    }
    const QMap<QString, QVariant> before = readBack(copy);

    // A start reads every key of the program's; a close writes some of them.
    QMap<QString, QString> written;
    std::vector<std::optional<std::string>> started;
    {
        SettingsStore store(ours.toStdString());
        for (const KeyRow& row : kKeyTable)
            started.push_back(store.find(kApplicationTitle, row.section, row.key));
        for (const KeyRow& row : kKeyTable) {
            if (choose(3) != 0)
                continue;
            const std::string text =
                choose(2) == 0 ? positionText(float(choose(3000))) : ownText(choose).toStdString();
            store.write(kApplicationTitle, row.section, row.key, text);
            written[rowKey(row)] = QString::fromStdString(text);
        }
        if (!store.save())
            return "the store's save failed";
    }
    QFile saved(ours);
    if (!saved.open(QIODevice::ReadOnly))
        return "the saved file cannot be read";
    const QByteArray after = saved.readAll();

    QString what;
    // Every fragment not of the program's own keys, whole and in its order.
    qsizetype at = 0;
    int whole = 0;
    for (const Fragment& f : fragments) {
        if (f.own)
            continue;
        const qsizetype found = after.indexOf(f.bytes, at);
        if (found < 0) {
            what += "lost or changed: \"" + shownBytes(f.bytes) + "\"; ";
            continue;
        }
        at = found + f.bytes.size();
        ++whole;
    }
    if (kept)
        *kept = whole;

    // What the store read at the start is what QSettings reads from the same line.
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        const QString key = rowKey(kKeyTable[i]);
        if (started[i] && before.contains(key) && before[key].typeId() == QMetaType::QString &&
            before[key].toString() != QString::fromStdString(*started[i]))
            what += key + ": the store read \"" + QString::fromStdString(*started[i]) +
                    "\", QSettings \"" + before[key].toString() + "\"; ";
    }

    // QSettings sees what it saw, but the program's keys: those written hold what was written,
    // the others what they held, or their defaults where the store could not read them.
    QMap<QString, QVariant> expected = before;
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        const KeyRow& row = kKeyTable[i];
        const QString key = rowKey(row);
        if (written.contains(key))
            expected[key] = written[key];
        else if (!started[i] && before.contains(key))
            expected[key] = designText(row);
        else if (!started[i])
            expected.remove(key);
    }
    QMap<QString, QVariant> found = readBack(ours);
    for (std::size_t i = 0; i < kKeyTable.size(); ++i) {
        const QString key = rowKey(kKeyTable[i]);
        // A line the store could not read, and no key to QSettings either, may take its default.
        if (!started[i] && !written.contains(key) && !before.contains(key) &&
            found.value(key) == QVariant(designText(kKeyTable[i])))
            found.remove(key);
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!found.contains(it.key()))
            what += "lost " + it.key() + "; ";
        else if (found[it.key()] != it.value())
            what += it.key() + " came back as " + found[it.key()].toString() + ", not " +
                    it.value().toString() + "; ";
    }
    for (auto it = found.begin(); it != found.end(); ++it)
        if (!expected.contains(it.key()))
            what += "gained " + it.key() + "; ";
    if (what.isEmpty())
        return {};
    return what + "\nthe file:\n" + shownBytes(original) + "\nsaved as:\n" + shownBytes(after);
}

} // namespace differential
