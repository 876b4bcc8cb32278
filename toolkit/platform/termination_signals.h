// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

namespace tk {

// SIGTERM, SIGINT and SIGHUP delivered as calls from the event loop instead of ending the process.
// The handler does nothing but write the signal's number into a pipe that the loop watches, so a
// signal that arrives while the loop is busy (saving, say) waits its turn and interrupts nothing.
// One instance at a time; it puts the previous handlers back when it goes.
class TerminationSignals {
  public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or a handler could not be set up; the reason went to stderr once.
    bool active() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tk
