// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QLockFile;

// The lock two instances take around reading, merging and writing one settings file: the same
// lock file QSettings uses ("<file>.lock"), so that an older build running beside this one still
// takes turns with it. Taking it never waits longer than it is told to.
class SaveLock {
  public:
    explicit SaveLock(const std::string& filePath);
    ~SaveLock(); // releases it
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Takes the lock within `patience`, clearing a lock whose owner is gone; or says why not.
    std::optional<std::string> take(std::chrono::milliseconds patience);

  private:
    bool clearOwnerless();
    // A lock whose owner is provably gone is cleared even when this user could not write it (one
    // left by the program run as root): removing needs only the folder. Gives why it cannot be.
    enum class Abandoned { No, Cleared, Stuck };
    Abandoned clearAbandoned(std::string& why);

    std::string path_;
    std::unique_ptr<QLockFile> lock_;
    // An empty lock file with no holder, as last seen: (device, inode) and when.
    std::optional<std::pair<unsigned long, unsigned long>> emptySeen_;
    std::chrono::steady_clock::time_point emptySeenAt_;
};
