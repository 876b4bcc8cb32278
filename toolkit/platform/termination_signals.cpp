// SPDX-License-Identifier: MIT
#include "toolkit/platform/termination_signals.h"

#include "report/report.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tk {

namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// Written only while no handler of ours is installed, read only by the handler.
volatile std::sig_atomic_t writeEnd = -1;

// Runs in signal context, so it keeps to write(), which is async-signal-safe; the callback itself
// runs later, from drain().
extern "C" void onTerminationSignal(int signal) {
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    // The interrupted code may be about to read errno after a failed call of its own.
    errno = savedErrno;
}

} // namespace

struct TerminationSignals::Impl {
    std::function<void(int)> onSignal;
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    // An entry is meaningful only where installed has true at the same index.
    std::array<struct sigaction, Signals.size()> previous{};
    std::array<bool, Signals.size()> installed{};

    // Calls onSignal once per byte, in the order written: SIGINT twice before the loop gets here
    // means two calls.
    void drain() {
        unsigned char bytes[64];
        for (;;) {
            const ssize_t n = ::read(fds[0], bytes, sizeof bytes);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i)
                    onSignal(bytes[i]);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return; // empty (EAGAIN), or the pipe is gone
        }
    }
};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : impl_(std::make_unique<Impl>()) {
    impl_->onSignal = std::move(onSignal);
    // writeEnd doubles as the mark of a live instance. A second one returns with no pipe, notifier
    // or handlers, so its destructor leaves the first one's alone.
    if (writeEnd != -1) {
        reportLine("termination signals are already being watched");
        return;
    }
    // Non-blocking at both ends: drain() stops at an empty pipe instead of hanging the loop, and
    // the handler cannot block on a full one.
    if (::pipe2(impl_->fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        reportLine(std::string("cannot watch termination signals: pipe: ") + std::strerror(errno));
        impl_->fds[0] = impl_->fds[1] = -1;
        return;
    }
    // Set before any handler is installed, so the handler finds a valid descriptor from its first
    // call.
    writeEnd = impl_->fds[1];
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->fds[0], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, impl_->notifier.get(),
                     [impl = impl_.get()] { impl->drain(); });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal in the middle of a write to the settings file does not fail it.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        // A failure here does not stop the others from being installed; active() then reports
        // false.
        impl_->installed[i] = ::sigaction(Signals[i], &action, &impl_->previous[i]) == 0;
        if (!impl_->installed[i])
            reportLine("cannot watch signal " + std::to_string(Signals[i]) + ": " +
                       std::strerror(errno));
    }
}

// The order matters: the handlers go first, so that none writes to a closed descriptor, then the
// notifier, which must not watch one. Signals still in the pipe are dropped.
TerminationSignals::~TerminationSignals() {
    for (std::size_t i = 0; i < Signals.size(); ++i)
        if (impl_->installed[i])
            ::sigaction(Signals[i], &impl_->previous[i], nullptr);
    impl_->notifier.reset();
    if (impl_->fds[0] != -1) {
        writeEnd = -1;
        ::close(impl_->fds[0]);
        ::close(impl_->fds[1]);
    }
}

bool TerminationSignals::active() const {
    if (!impl_->notifier)
        return false;
    for (bool installed : impl_->installed)
        if (!installed)
            return false;
    return true;
}

} // namespace tk
