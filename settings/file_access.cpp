// SPDX-License-Identifier: MIT
#include "settings/file_access.h"

#include "report/report.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string errnoText(int error) {
    return std::strerror(error);
}

QString qPath(const std::string& path) {
    return QString::fromStdString(path);
}

std::string ownerName(uid_t uid) {
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        return found->pw_name;
    }
    return "user " + std::to_string(uid);
}

// The temporary file `fd`, which is to replace `path`, takes the owner and group that the file
// has, or its folder's. Only root can give a file away; anyone else keeps what the system gives.
void keepOwner(const std::string& path, int fd) {
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        const QByteArray dir = QFile::encodeName(QFileInfo(qPath(path)).absolutePath());
        if (::stat(dir.constData(), &old) != 0) {
            return;
        }
    }
    struct stat ours {};
    if (fd < 0 || ::fstat(fd, &ours) != 0 ||
        (ours.st_uid == old.st_uid && ours.st_gid == old.st_gid)) {
        return;
    }
    if (::geteuid() != 0 || ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // A group the user belongs to may still be kept; if not, the file is simply the user's.
        [[maybe_unused]] const int kept = ::fchown(fd, uid_t(-1), old.st_gid);
    }
}

} // namespace

bool makeFoldersFor(const std::string& path) {
    const QString dir = QFileInfo(qPath(path)).absolutePath();
    std::vector<QString> missing;
    QString existing = dir;
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath()) {
        missing.push_back(existing);
        existing = QFileInfo(existing).absolutePath();
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const QByteArray name = QFile::encodeName(*it);
        if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        struct stat parent {};
        const QByteArray parentName = QFile::encodeName(QFileInfo(*it).absolutePath());
        if (::geteuid() == 0 && ::stat(parentName.constData(), &parent) == 0 &&
            ::chown(name.constData(), parent.st_uid, parent.st_gid) != 0) {
            return false;
        }
    }
    return QFileInfo(dir).isDir();
}

FileRead readSettingsFile(const std::string& path, std::size_t limit) {
    FileRead result;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file, or a folder on its way that is none, holds no settings.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.status = FileRead::Status::Unreadable;
            result.reason = errnoText(errno);
        }
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    // O_NONBLOCK so that a FIFO swapped in since the check cannot hold the open up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.status = FileRead::Status::Unreadable;
        result.reason = errnoText(errno);
        return result;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    result.status = FileRead::Status::Read;
    // The bytes are read straight into the result, in steps the size the file had when it was
    // opened (and a byte more, to meet its end), so that the small file of every close costs its
    // own size and no fixed buffer; a file that grows meanwhile is read on in the same steps.
    constexpr std::size_t LargestStep = 64 * 1024;
    const std::size_t size = st.st_size > 0 ? std::size_t(st.st_size) : 0;
    const std::size_t step = std::min(LargestStep, std::min(size, limit) + 1);
    while (result.bytes.size() <= limit) {
        const std::size_t had = result.bytes.size();
        result.bytes.resize(had + step);
        const ssize_t n = ::read(fd, result.bytes.data() + had, step);
        result.bytes.resize(had + (n > 0 ? std::size_t(n) : 0));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result.status = FileRead::Status::Unreadable;
            result.reason = errnoText(errno);
            result.bytes.clear();
            break;
        }
        if (n == 0) {
            break;
        }
    }
    if (result.bytes.size() > limit + 1) {
        result.bytes.resize(limit + 1);
    }
    ::close(fd);
    return result;
}

bool readSettingsFileInParts(const std::string& path,
                             const std::function<void(const ByteSource&)>& use) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    use([fd](char* buffer, std::size_t size) -> std::size_t {
        while (true) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return n < 0 ? 0 : std::size_t(n);
        }
    });
    ::close(fd);
    return true;
}

std::optional<std::string> writeSettingsFile(const std::string& path, const std::string& bytes) {
    QSaveFile file(qPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return writeFailureReason(path);
    }
    keepOwner(path, file.handle());
    // QSaveFile would commit a file cut short by a partial write, so write it whole or not at all.
    qint64 done = 0;
    while (done < qint64(bytes.size())) {
        const qint64 n = file.write(bytes.data() + done, qint64(bytes.size()) - done);
        if (n <= 0) {
            const std::string reason = file.errorString().toStdString();
            file.cancelWriting();
            return reason.empty() ? writeFailureReason(path) : reason;
        }
        done += n;
    }
    if (!file.commit()) {
        const std::string reason = file.errorString().toStdString();
        return reason.empty() ? writeFailureReason(path) : reason;
    }
    const FileRead back = readSettingsFile(path, bytes.size());
    if (back.status != FileRead::Status::Read) {
        return "the file could not be read back" +
               (back.reason.empty() ? std::string() : " (" + back.reason + ")");
    }
    if (back.bytes != bytes) {
        return back.bytes.size() < bytes.size()
                   ? "the file came out short"
                   : "the file read back differs from what was written";
    }
    return std::nullopt;
}

std::string writeFailureReason(const std::string& path) {
    const QFileInfo file(qPath(path));
    const QString dir = file.absolutePath();

    // A link is written through, so one that points nowhere fails on its target, out of sight.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        return shownName(path) + " is a symbolic link to " +
               shownName(file.symLinkTarget().toStdString()) + ", which does not exist";
    }

    QString existing = dir;
    QString firstMissing;
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath()) {
        firstMissing = existing;
        existing = QFileInfo(existing).absolutePath();
    }
    if (!QFileInfo(existing).isDir()) {
        return shownName(existing.toStdString()) + " is not a directory";
    }
    if (!firstMissing.isEmpty()) {
        const QByteArray parent = QFile::encodeName(existing);
        if (::access(parent.constData(), W_OK | X_OK) != 0) {
            return "cannot create " + shownName(firstMissing.toStdString()) + ": " +
                   errnoText(errno);
        }
        return "cannot create " + shownName(firstMissing.toStdString());
    }
    if (file.isDir()) {
        return shownName(path) + " is a directory";
    }
    const QByteArray dirName = QFile::encodeName(dir);
    if (::access(dirName.constData(), W_OK | X_OK) != 0) {
        return "cannot write in " + shownName(dir.toStdString()) + ": " + errnoText(errno);
    }
    if (::stat(path.c_str(), &st) == 0 && ::access(path.c_str(), W_OK) != 0) {
        if (st.st_uid == ::geteuid()) {
            return "the file is read-only";
        }
        return "the file belongs to " + shownName(ownerName(st.st_uid)) +
               " and this user may not write it";
    }
    struct statvfs fs {};
    if (::statvfs(dirName.constData(), &fs) == 0 && fs.f_bavail == 0) {
        return errnoText(ENOSPC);
    }
    // Ask the file system itself, with a write of more than the file's size.
    const QByteArray probeName = dirName + "/.Tessavine.probe-" + QByteArray::number(::getpid());
    const int fd = ::open(probeName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errnoText(errno);
    }
    const std::vector<char> block(64 * 1024, '\n');
    const ssize_t written = ::write(fd, block.data(), block.size());
    const int writeError = errno;
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    ::unlink(probeName.constData());
    if (written < 0 || std::size_t(written) < block.size()) {
        return errnoText(written < 0 ? writeError : EFBIG);
    }
    if (!synced) {
        return errnoText(syncError);
    }
    return "the file could not be written";
}
