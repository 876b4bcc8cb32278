// SPDX-License-Identifier: MIT
#pragma once

// The store against the toolkit's own INI writer: a file of random sections, keys and values,
// written by QSettings, is read by the store, which writes its own keys into it and saves; read
// again by QSettings, it holds what QSettings read of its own file, plus the store's keys as the
// store wrote them. Shared by the start-value driven test and the fuzz target, which differ only
// in where their choices come from.

#include "settings/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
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

} // namespace differential
