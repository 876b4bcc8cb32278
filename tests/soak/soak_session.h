// SPDX-License-Identifier: MIT
#pragma once

// The whole program running in this process over its own settings directory, driven one event at a
// time through the window system's entry points, with the program's rules checked after each.

#include "soak_event.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace soak {

using Positions = std::array<float, 22>; // the strip's coordinates in key-table order

class Session {
  public:
    // A planted rule is one that ordinary use breaks, for checking the soak's own failure path.
    explicit Session(bool plantedRule = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the event, then checks every rule: the first rule broken, as "rule: what was seen".
    std::optional<std::string> step(const Event& event);

    long long rulesChecked() const { return rules_; }
    int restarts() const { return restarts_; }
    // What the run got to, in a line.
    std::string reached() const;

    struct State;

  private:
    void apply(const Event& event);
    void checkRules();
    void restart(std::uint32_t variant);

    std::unique_ptr<State> state_;
    bool plantedRule_;
    long long rules_ = 0;
    int restarts_ = 0;
};

} // namespace soak
