// SPDX-License-Identifier: MIT
#include "settings/save_lock.h"

#include "report/report.h"
#include "settings/file_access.h"

#include <QLockFile>
#include <QString>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Our saves hold the lock for milliseconds; one this old was left by an owner that is gone, even
// when it names another host, whose processes we cannot look for.
constexpr auto kStaleAfter = 10s;
// QLockFile creates the lock file, locks it and writes its owner in one go. An empty one that
// nobody has locked, still the same file and still empty after this long, has no owner.
constexpr auto kOwnerlessAfter = 50ms;
constexpr auto kRetry = 20ms;

} // namespace

SaveLock::SaveLock(const std::string& filePath)
    : path_(filePath + ".lock"), lock_(std::make_unique<QLockFile>(QString::fromStdString(path_))) {
    lock_->setStaleLockTime(kStaleAfter);
}

SaveLock::~SaveLock() = default; // QLockFile unlocks when it goes

std::optional<std::string> SaveLock::take(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (true) {
        if (lock_->tryLock(0)) {
            return std::nullopt;
        }
        switch (lock_->error()) {
        case QLockFile::NoError:
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
        case QLockFile::UnknownError:
            return "cannot create the lock file " + shownName(path_) + ": " +
                   writeFailureReason(path_);
        }
        if (clearOwnerless()) {
            continue;
        }
        std::string why;
        switch (clearAbandoned(why)) {
        case Abandoned::Cleared:
            continue;
        case Abandoned::Stuck:
            return why;
        case Abandoned::No:
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            break;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kRetry, deadline - now));
    }
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return shownName(path_) + " is in the way and is no lock file";
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (::access(path_.c_str(), R_OK) != 0 && errno == EACCES) {
        return "cannot read the lock file " + shownName(path_) +
               " to see who holds it; if no other Tessavine is running, delete " + shownName(path_);
    }
    if (lock_->getLockInfo(&pid, &host, &application)) {
        return "the lock file " + shownName(path_) + " is held by process " + std::to_string(pid) +
               " on " + (host.isEmpty() ? std::string("this host") : shownName(host.toStdString()));
    }
    return "the lock file " + shownName(path_) + " is held by another process";
}

SaveLock::Abandoned SaveLock::clearAbandoned(std::string& why) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock_->getLockInfo(&pid, &host, &application) || pid <= 0 ||
        (!host.isEmpty() && host != QSysInfo::machineHostName())) {
        return Abandoned::No;
    }
    // Gone: no such process, and no one holds the lock that a live QLockFile keeps on its file.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) {
        return Abandoned::No;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return Abandoned::No;
    }
    Abandoned result = Abandoned::No;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(path_.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
        if (::unlink(path_.c_str()) == 0) {
            result = Abandoned::Cleared;
        } else {
            why = "the lock file " + shownName(path_) + " was left by process " +
                  std::to_string(pid) + ", which has ended, and cannot be removed (" +
                  std::strerror(errno) + "); delete " + shownName(path_);
            result = Abandoned::Stuck;
        }
    }
    ::close(fd);
    return result;
}

// Needs several calls to clear anything: the first sighting only notes the file and the time. With
// rounds 20 ms apart it is seen at about 0, 20, 40 and 60 ms, and the fourth sighting is the first
// past the 50 ms.
bool SaveLock::clearOwnerless() {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) {
        emptySeen_.reset();
        return false;
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        emptySeen_.reset();
        return false;
    }
    bool cleared = false;
    // The size is read again under the lock, since an owner may have filled the file after the
    // lstat. A lock that cannot be had means someone is using the file, and the wait starts over.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0) {
        const std::pair<unsigned long, unsigned long> file{st.st_dev, st.st_ino};
        const auto now = std::chrono::steady_clock::now();
        struct stat named {};
        // A different device or inode is a new file, perhaps one just being created, and gets its
        // own full wait.
        if (emptySeen_ != file) {
            emptySeen_ = file;
            emptySeenAt_ = now;
        } else if (now - emptySeenAt_ >= kOwnerlessAfter && ::lstat(path_.c_str(), &named) == 0 &&
                   named.st_dev == st.st_dev && named.st_ino == st.st_ino) {
            cleared = ::unlink(path_.c_str()) == 0;
            // Forgotten even when the unlink failed, so the next attempt comes only after another
            // full wait.
            emptySeen_.reset();
        }
    } else {
        emptySeen_.reset();
    }
    ::close(fd);
    return cleared;
}
