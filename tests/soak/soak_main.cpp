// SPDX-License-Identifier: MIT
// The soak: random events against the whole program with its rules checked after each. On a
// failure it prints the random start value and the shortest sequence it found that still fails,
// in a form that --replay runs again.
//
//   soak_test [--events N] [--start V] [--shrink-seconds S]   a random run
//   soak_test --replay FILE...                                 sequences kept from earlier failures
//   soak_test --planted-rule ...                               with a rule that use breaks

#include "soak_event.h"
#include "soak_session.h"
#include "toolkit/application.h"

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool plantedRule = false; // --planted-rule: a rule ordinary use breaks, to check the shrinking

// What run reports about a failure; the rule is kept apart from the message so that shrink can
// compare it.
struct Outcome {
    std::size_t failedAt = 0; // index of the event after which a rule broke
    std::string rule;
    std::string message;
    long long rules = 0;
};

// The session words a failure as rule, colon, what was seen, so "at most one highlight frame: 2
// visible" gives "at most one highlight frame". Without a colon, find returns npos and the whole
// message is the rule. The planted rule has a colon in its own name and comes out as "planted".
std::string ruleOf(const std::string& message) {
    return message.substr(0, message.find(':'));
}

// Runs the events on a fresh program; the first failure, if any.
std::optional<Outcome> run(const std::vector<soak::Event>& events, long long* rules = nullptr) {
    // A new session for each call brings its own settings folder and main window, so no sequence
    // inherits state from the one before.
    soak::Session session(plantedRule);
    std::optional<Outcome> failed;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (auto message = session.step(events[i])) {
            failed = Outcome{i, ruleOf(*message), *message, session.rulesChecked()};
            break;
        }
    }
    // Filled in after a failure as well as after a full run.
    if (rules)
        *rules = session.rulesChecked();
    return failed;
}

// Drops ever smaller runs of events while the same rule still breaks.
std::vector<soak::Event> shrink(std::vector<soak::Event> events, const std::string& rule,
                                Clock::time_point deadline) {
    // A single event gives a chunk of 0, so the loop is skipped and the event comes back as it is.
    std::size_t chunk = events.size() / 2;
    while (chunk >= 1 && Clock::now() < deadline) {
        bool dropped = false;
        for (std::size_t at = 0; at < events.size() && Clock::now() < deadline;) {
            // Keeps what lies before at and after end. With 10 events, a chunk of 4 and at 8, end
            // is held to 10 and the last two events are dropped.
            std::vector<soak::Event> shorter(events.begin(), events.begin() + std::ptrdiff_t(at));
            const std::size_t end = std::min(events.size(), at + chunk);
            shorter.insert(shorter.end(), events.begin() + std::ptrdiff_t(end), events.end());
            const auto outcome = run(shorter);
            // The rule is compared and not the message, whose numbers may differ in a shorter run.
            // A sequence that breaks another rule is turned down, or the search would drift to a
            // different failure.
            if (outcome && outcome->rule == rule) {
                // Events after the failure play no part in it, so they go too. The position at
                // stays, because the next chunk has moved up into the gap.
                shorter.resize(outcome->failedAt + 1);
                events = std::move(shorter);
                dropped = true;
            } else {
                at += chunk;
            }
        }
        // The same size is tried again after a pass that dropped something, since one removal can
        // make an earlier event needless. The size halves after a fruitless pass, and one at size
        // 1 brings it to 0 and ends the search.
        if (!dropped)
            chunk /= 2;
    }
    return events;
}

// Returns 0 when each file held, 1 when a file failed or could not be read, and 2 at once for a
// line that is not an event. An unreadable file does not stop the ones after it.
int replay(const std::vector<std::string>& files) {
    int failures = 0;
    for (const std::string& name : files) {
        std::ifstream in(name);
        if (!in) {
            std::fprintf(stderr, "soak: cannot read %s\n", name.c_str());
            ++failures;
            continue;
        }
        std::vector<soak::Event> events;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Lines starting with # carry the note that main writes at the head of a kept failure,
            // and are counted in the line number all the same.
            if (line.empty() || line[0] == '#')
                continue;
            auto event = soak::parseEvent(line);
            if (!event) {
                std::fprintf(stderr, "soak: %s:%d: not an event: %s\n", name.c_str(), number,
                             line.c_str());
                return 2;
            }
            events.push_back(*event);
        }
        long long rules = 0;
        if (const auto outcome = run(events, &rules)) {
            std::fprintf(stderr, "soak: %s fails after event %zu: %s\n", name.c_str(),
                         outcome->failedAt + 1, outcome->message.c_str());
            ++failures;
        } else {
            std::fprintf(stderr, "soak: %s: %zu events, %lld rules checked, all held\n",
                         name.c_str(), events.size(), rules);
        }
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // Real widgets, but never on the user's screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    // Qt picks its platform plugin as the application is made, so the variable above has to be set
    // before this line.
    tk::Application app(argc, argv);
    unsigned long long count = 100000;
    unsigned long long start = 1;
    long shrinkSeconds = 300;
    std::vector<std::string> replays;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option in last place has no value, matches none of the branches that need one, and
        // ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--events" && hasValue) {
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--start" && hasValue) {
            start = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--shrink-seconds" && hasValue) {
            shrinkSeconds = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--planted-rule") {
            // Set before the first session is made, so it holds for the random run, the replay and
            // the shrinking alike.
            plantedRule = true;
        } else if (arg == "--replay") {
            // Takes the rest of the command line as file names, so other options have to come
            // before it.
            while (i + 1 < argc)
                replays.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--planted-rule] [--events N] [--start V] [--shrink-seconds "
                         "S] | [--planted-rule] --replay FILE...\n",
                         argv[0]);
            return 2;
        }
    }
    if (!replays.empty())
        return replay(replays);

    // Events depend on the random key alone, never on the program's state, so a failure can
    // make them again instead of keeping millions of them.
    std::mt19937_64 random(start);
    const auto began = Clock::now();
    long long rules = 0;
    int restarts = 0;
    std::string reached;
    std::optional<Outcome> failed;
    {
        // The block ends this session before the replay below makes another. Sessions share the
        // application's modal host and the settings variable, and the destructor clears the host.
        // What the report needs is therefore copied out before the closing brace.
        soak::Session session(plantedRule);
        for (unsigned long long i = 0; i < count; ++i) {
            const soak::Event event = soak::randomEvent(random);
            if (auto message = session.step(event)) {
                failed = Outcome{std::size_t(i), ruleOf(*message), *message, 0};
                break;
            }
            if ((i + 1) % 1000000 == 0)
                std::fprintf(stderr, "soak: %llu events, %lld rules checked, %d restarts, %.0f s\n",
                             i + 1, session.rulesChecked(), session.restarts(),
                             std::chrono::duration<double>(Clock::now() - began).count());
        }
        rules = session.rulesChecked();
        restarts = session.restarts();
        reached = session.reached();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    if (!failed) {
        std::fprintf(stderr,
                     "soak: start value %llu: %llu events, %lld rules checked, %d restarts, all "
                     "held (%.1f s)\n",
                     start, count, rules, restarts, seconds);
        std::fprintf(stderr, "soak: reached %s\n", reached.c_str());
        return 0;
    }

    std::fprintf(stderr, "soak: start value %llu: rule broken after event %zu: %s\n", start,
                 failed->failedAt + 1, failed->message.c_str());
    // The same start value yields the same events, so drawing failedAt + 1 of them rebuilds the
    // sequence up to and including the one that failed.
    std::mt19937_64 again(start);
    std::vector<soak::Event> events;
    for (std::size_t i = 0; i <= failed->failedAt; ++i)
        events.push_back(soak::randomEvent(again));
    // Shrinking needs a failure that repeats; one that does not come back is reported and still
    // counts as a failed run.
    if (!run(events)) {
        std::fprintf(stderr,
                     "soak: the failure did not come back on a replay of the same events\n");
        return 1;
    }
    // The time limit is checked between runs, so one already under way finishes and may pass it.
    const auto shortest =
        shrink(events, failed->rule, Clock::now() + std::chrono::seconds(shrinkSeconds));
    const std::string file = "soak-failure-" + std::to_string(start) + ".txt";
    std::ofstream out(file);
    // The leading # makes replay skip this line, so the file can be handed to --replay unchanged.
    out << "# start value " << start << ": " << failed->message << '\n';
    std::fprintf(stderr,
                 "soak: shortest sequence found, %zu events (kept in %s; run it again with "
                 "--replay):\n",
                 shortest.size(), file.c_str());
    for (const soak::Event& event : shortest) {
        out << soak::describe(event) << '\n';
        std::fprintf(stderr, "  %s\n", soak::describe(event).c_str());
    }
    return 1;
}
