// SPDX-License-Identifier: MIT
#include "toolkit/platform/command_line.h"

#include "report/report.h"

#include "toolkit/platform/identity.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <array>

namespace tk {

namespace {

// Turns the raw arguments into an answer to print, or into nothing when the program should start.
// The words are decoded, parsed against help, version and this table, and then judged in a fixed
// order: parse errors, help, version, stray arguments. The table has to say which options take a
// value, because otherwise the "xcb" of "-platform xcb" would count as a stray argument. Errors go
// through misuse, which sets status 2, after shown has replaced the control characters in whatever
// the user typed.
struct QtOption {
    const char* name;
    bool takesValue;
};

// The options that QGuiApplication, QApplication and the xcb plugin read from the command line
// themselves. They are known here only to be let through; Qt gives them their meaning.
constexpr std::array qtOptions{
    QtOption{"platform", true},        QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},   QtOption{"plugin", true},
    QtOption{"qwindowgeometry", true}, QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true},    QtOption{"geometry", true},
    QtOption{"title", true},           QtOption{"icon", true},
    QtOption{"display", true},         QtOption{"name", true},
    QtOption{"session", true},         QtOption{"style", true},
    QtOption{"stylesheet", true},      QtOption{"reverse", false},
    QtOption{"widgetcount", false},    QtOption{"testability", false},
    QtOption{"nograb", false},         QtOption{"dograb", false},
    QtOption{"sync", false},           QtOption{"qmljsdebugger", true},
};

std::string helpText() {
    std::string text = "Usage: tessavine [OPTION]...\n";
    text += identity::Description;
    text += ".\n\n"
            "Options:\n"
            "  -h, --help     show this help and exit\n"
            "  -v, --version  show the version and exit\n\n"
            "Qt's own options, such as -platform NAME, -display DISPLAY and -style STYLE, are\n"
            "passed to Qt. The strip's positions and the palette's choices are kept in\n"
            "$XDG_CONFIG_HOME/Tessavine/Tessavine.conf (~/.config/Tessavine/Tessavine.conf when\n"
            "XDG_CONFIG_HOME is not set). See tessavine(1).\n";
    return text;
}

// Outside text going into one line: no control character may break it or reach the terminal.
std::string shown(const QString& text) {
    return printable(text.toStdString());
}

CommandLineAnswer misuse(std::string problem) {
    return {{}, std::move(problem) + " (try 'tessavine --help')", 2};
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const std::vector<std::string_view>& arguments) {
    QStringList words;
    for (const std::string_view argument : arguments)
        words.append(QString::fromLocal8Bit(argument.data(), qsizetype(argument.size())));
    if (words.size() <= 1)
        return std::nullopt;

    QCommandLineParser parser;
    // Qt's options are single words after one dash, -platform as much as --platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& option : qtOptions)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(option.name), {},
                               option.takesValue ? QStringLiteral("value") : QString()));

    if (!parser.parse(words)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The parser gives names without their dashes; the user typed them with.
            const QString name = unknown.constFirst();
            QString typed = name;
            for (const QString& word : std::as_const(words))
                if (word.startsWith(QLatin1Char('-')) &&
                    (word.sliced(word.startsWith(QLatin1String("--")) ? 2 : 1)
                         .section(QLatin1Char('='), 0, 0) == name)) {
                    typed = word.section(QLatin1Char('='), 0, 0);
                    break;
                }
            return misuse("unknown option '" + shown(typed) + "'");
        }
        QString text = parser.errorText();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return misuse(shown(text));
    }
    // An extra word is refused before --help or --version answer: "--help foo" is as much a
    // mistake as "foo" alone.
    if (const QStringList rest = parser.positionalArguments(); !rest.isEmpty())
        return misuse("unexpected argument '" + shown(rest.constFirst()) + "'");
    if (parser.isSet(help))
        return CommandLineAnswer{helpText(), {}, 0};
    if (parser.isSet(version))
        return CommandLineAnswer{std::string(CommandName) + " " + identity::Version + "\n", {}, 0};
    return std::nullopt;
}

} // namespace tk
