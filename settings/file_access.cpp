// SPDX-License-Identifier: MIT
#include "settings/file_access.h"

#include "report/report.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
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

// A descriptor that closes itself.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

Descriptor openAt(int folder, const std::string& name, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::openat(folder, name.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return Descriptor(fd);
}

std::optional<std::string> readLinkAt(int folder, const std::string& name) {
    std::vector<char> buffer(4096);
    while (true) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return std::nullopt;
        }
        if (std::size_t(n) < buffer.size()) {
            return std::string(buffer.data(), std::size_t(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The names of a path, in order; empty names and "." left out.
std::deque<std::string> namesOf(std::string_view path) {
    std::deque<std::string> names;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string_view name = path.substr(pos, end - pos);
        if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        pos = end + 1;
    }
    return names;
}

bool ownedByUsOrRoot(const struct stat& st) {
    return st.st_uid == ::geteuid() || st.st_uid == 0;
}

std::string whose(uid_t uid) {
    return shownName(ownerName(uid));
}

// Stands among the names of a walk once a followed link's target has been walked: its owner is
// judged there. No name of a path can hold a NUL.
const std::string kTargetReached(1, '\0');
constexpr int kMostLinks = 40;

// Where a walk along folders got to.
struct Walk {
    Descriptor folder;                // the last folder reached
    std::string reached;              // its path as walked, for messages
    std::deque<std::string> missing;  // the names after it, when the next does not exist
    bool throughMissingLink = false;  // a link among the way leads to something missing
    std::string missingLink;          // that link and its target, for the message
    std::optional<std::string> error; // a link refused, a name that is no folder, a failure
    bool notAFolder = false;          // the error is a name on the way that is no folder
};

// Walks `names` from `start` (a folder, `startShown` its path) one folder at a time.
Walk walkFolders(Descriptor start, std::string startShown, std::deque<std::string> names) {
    Walk w;
    w.folder = std::move(start);
    w.reached = std::move(startShown);
    int links = 0;
    std::vector<std::string> pendingLinks; // the links whose targets are being walked
    const auto joined = [](const std::string& folder, const std::string& name) {
        return folder == "/" ? "/" + name : folder + "/" + name;
    };
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == kTargetReached) {
            struct stat st {};
            const std::string link = pendingLinks.back();
            pendingLinks.pop_back();
            if (::fstat(w.folder.get(), &st) != 0) {
                w.error = errnoText(errno);
                return w;
            }
            if (!ownedByUsOrRoot(st)) {
                w.error = shownName(link) + " is a symbolic link to a folder that belongs to " +
                          whose(st.st_uid) + ", and is not followed";
                return w;
            }
            continue;
        }
        Descriptor next = openAt(w.folder.get(), name, O_PATH | O_NOFOLLOW);
        if (!next) {
            if (errno == ENOENT) {
                names.push_front(name);
                w.missing = std::move(names);
                if (!pendingLinks.empty()) {
                    w.throughMissingLink = true;
                    w.missingLink = pendingLinks.front();
                }
                return w;
            }
            w.error = "cannot open " + shownName(joined(w.reached, name)) + ": " + errnoText(errno);
            return w;
        }
        struct stat st {};
        if (::fstat(next.get(), &st) != 0) {
            w.error = errnoText(errno);
            return w;
        }
        const std::string shown = name == ".." ? w.reached + "/.." : joined(w.reached, name);
        if (S_ISDIR(st.st_mode)) {
            w.folder = std::move(next);
            w.reached = shown;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            w.error = shownName(shown) + " is not a directory";
            w.notAFolder = true;
            return w;
        }
        if (!ownedByUsOrRoot(st)) {
            w.error = shownName(shown) + " is a symbolic link that belongs to " + whose(st.st_uid) +
                      ", and is not followed";
            return w;
        }
        // Read from the link just judged, not from whatever has its name by now.
        const auto target = readLinkAt(next.get(), "");
        if (!target || ++links > kMostLinks) {
            w.error = shownName(shown) + ": " + errnoText(target ? ELOOP : errno);
            return w;
        }
        pendingLinks.push_back(shown);
        names.push_front(kTargetReached);
        std::deque<std::string> inner = namesOf(*target);
        names.insert(names.begin(), inner.begin(), inner.end());
        if (target->starts_with('/')) {
            w.folder = openAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY);
            w.reached = "/";
        }
    }
    return w;
}

// Where the settings file really is.
struct Place {
    Descriptor folder; // the folder that holds the file, or is to hold it
    std::string name;  // its name there
    std::string folderShown;
    bool folderMissing = false;
    std::optional<std::string> refused;  // why the file may not be used at all
    std::optional<std::string> dangling; // a link in its place leads nowhere: the message
    bool exists = false;
    struct stat file {}; // the real file, when it exists
    // A link in the file's place that is followed: the folder holding it and its name.
    bool throughLink = false;
    Descriptor linkFolder;
    std::string linkName;
    std::string linkFolderShown;
};

std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Walk walkFrom(const std::string& folder) {
    const bool absolute = folder.starts_with('/');
    return walkFolders(openAt(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY),
                       absolute ? "/" : ".", namesOf(folder));
}

Place locate(const std::string& path) {
    Place p;
    auto [folder, name] = splitPath(path);
    if (name.empty() || name == "." || name == "..") {
        p.refused = shownName(path) + " names no file";
        return p;
    }
    Walk w = walkFrom(folder);
    p.folderShown = folder;
    if (w.notAFolder) {
        p.folderMissing = true; // holds no settings, and writing says why
        return p;
    }
    if (w.error) {
        p.refused = w.error;
        return p;
    }
    if (!w.missing.empty()) {
        p.folderMissing = true;
        return p;
    }
    p.folder = std::move(w.folder);
    p.name = name;
    std::string shown = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        const Descriptor here = openAt(p.folder.get(), p.name, O_PATH | O_NOFOLLOW);
        if (!here || ::fstat(here.get(), &st) != 0) {
            if (errno != ENOENT) {
                p.refused = errnoText(errno);
            } else if (p.throughLink) {
                p.dangling = shownName(path) + " is a symbolic link to " + shownName(shown) +
                             ", which does not exist";
            }
            return p;
        }
        if (!S_ISLNK(st.st_mode)) {
            p.exists = true;
            p.file = st;
            if (p.throughLink && S_ISREG(st.st_mode) && st.st_uid != ::geteuid()) {
                p.refused = shownName(path) + " is a symbolic link to " + shownName(shown) +
                            ", which belongs to " + whose(st.st_uid) + ", and is not followed";
            }
            return p;
        }
        if (st.st_uid != ::geteuid()) {
            p.refused = shownName(shown) + " is a symbolic link that belongs to " +
                        whose(st.st_uid) + ", and is not followed";
            return p;
        }
        const auto target = readLinkAt(here.get(), "");
        if (!target || links >= kMostLinks) {
            p.refused = shownName(shown) + ": " + errnoText(target ? ELOOP : errno);
            return p;
        }
        if (!p.throughLink) {
            p.throughLink = true;
            p.linkFolder = Descriptor(::fcntl(p.folder.get(), F_DUPFD_CLOEXEC, 0));
            p.linkName = p.name;
            p.linkFolderShown = p.folderShown;
        }
        auto [targetFolder, targetName] = splitPath(*target);
        if (targetName.empty() || targetName == "." || targetName == "..") {
            p.refused = shownName(shown) + " is a symbolic link to " + shownName(*target) +
                        ", which is no file";
            return p;
        }
        const std::string base = p.folderShown;
        Walk next = target->starts_with('/')
                        ? walkFrom(targetFolder)
                        : walkFolders(Descriptor(::fcntl(p.folder.get(), F_DUPFD_CLOEXEC, 0)), base,
                                      namesOf(targetFolder));
        shown = target->starts_with('/') ? *target : base + "/" + *target;
        if (next.error) {
            p.refused = next.error;
            return p;
        }
        if (!next.missing.empty()) {
            p.dangling = shownName(path) + " is a symbolic link to " + shownName(shown) +
                         ", which does not exist";
            return p;
        }
        p.folder = std::move(next.folder);
        p.folderShown = targetFolder.empty() ? base : splitPath(shown).first;
        p.name = targetName;
    }
}

// A name nobody can guess, from the system's random source.
std::string randomTag() {
    static constexpr char kLetters[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    unsigned char bytes[8] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) {
            got += std::size_t(n);
        } else if (errno != EINTR) {
            break;
        }
    }
    std::string tag;
    for (const unsigned char b : bytes) {
        tag += kLetters[b % (sizeof kLetters - 1)];
    }
    return tag;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

FileRead readFrom(int fd, std::size_t limit) {
    FileRead result;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    result.status = FileRead::Status::Read;
    result.file = st;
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
    return result;
}

// The regular file a place names, opened for reading without following any link.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a place names and nothing put in its place since it was judged, opened for reading
// without following any link.
Descriptor openToRead(const Place& p) {
    // O_NONBLOCK so that a FIFO swapped in since the check cannot hold the open up.
    Descriptor fd = openAt(p.folder.get(), p.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd && (::fstat(fd.get(), &st) != 0 || !sameFile(st, p.file))) {
        errno = ESTALE;
        return Descriptor();
    }
    return fd;
}

// A new file `fd` in `folder` under a name of its own; gives the name, or nothing (errno set).
std::optional<std::string> giveName(int fd, int folder, const std::string& base) {
    const std::string procName = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < 8; ++tries) {
        const std::string name = "." + base + ".new-" + randomTag();
        if (::linkat(AT_FDCWD, procName.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The immutable or append-only attribute that keeps the file `fd` from being changed, if any.
std::optional<std::string> fixedAttribute(int fd) {
    int flags = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        return std::nullopt;
    }
    if (flags & FS_IMMUTABLE_FL) {
        return std::string("immutable");
    }
    if (flags & FS_APPEND_FL) {
        return std::string("append-only");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> makeFoldersFor(const std::string& path) {
    const std::string folder = splitPath(path).first;
    Walk w = walkFrom(folder);
    if (w.error) {
        return w.error;
    }
    if (w.throughMissingLink) {
        return shownName(w.missingLink) + " is a symbolic link to a folder that does not exist";
    }
    while (!w.missing.empty()) {
        const std::string name = std::move(w.missing.front());
        w.missing.pop_front();
        if (name == kTargetReached || name == "..") {
            return writeFailureReason(path);
        }
        if (::mkdirat(w.folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
            return writeFailureReason(path);
        }
        // The folder as made, never what may have taken its place: no link is followed, and
        // its owner is set on the folder itself.
        Descriptor made = openAt(w.folder.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (!made) {
            return "cannot open " + shownName(w.reached + "/" + name) + ": " + errnoText(errno);
        }
        struct stat parent {};
        struct stat ours {};
        if (::geteuid() == 0 && ::fstat(w.folder.get(), &parent) == 0 &&
            ::fstat(made.get(), &ours) == 0 &&
            (ours.st_uid != parent.st_uid || ours.st_gid != parent.st_gid) &&
            ::fchown(made.get(), parent.st_uid, parent.st_gid) != 0) {
            return "cannot give " + shownName(w.reached + "/" + name) +
                   " to its owner: " + errnoText(errno);
        }
        w.folder = std::move(made);
        w.reached += "/" + name;
    }
    return std::nullopt;
}

FileRead readSettingsFile(const std::string& path, std::size_t limit) {
    FileRead result;
    const Place p = locate(path);
    if (p.refused) {
        result.status = FileRead::Status::Unreadable;
        result.reason = *p.refused;
        return result;
    }
    // A missing file, a link to nothing, or a folder on its way that is none, holds no settings.
    if (!p.exists) {
        return result;
    }
    if (!S_ISREG(p.file.st_mode)) {
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    const Descriptor fd = openToRead(p);
    if (!fd) {
        result.status = FileRead::Status::Unreadable;
        result.reason = errnoText(errno);
        return result;
    }
    return readFrom(fd.get(), limit);
}

bool readSettingsFileInParts(const std::string& path,
                             const std::function<void(const ByteSource&)>& use) {
    const Place p = locate(path);
    if (p.refused || !p.exists) {
        return false;
    }
    const Descriptor fd = openToRead(p);
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    use([&fd](char* buffer, std::size_t size) -> std::size_t {
        while (true) {
            const ssize_t n = ::read(fd.get(), buffer, size);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return n < 0 ? 0 : std::size_t(n);
        }
    });
    return true;
}

std::optional<std::string> writeSettingsFile(const std::string& path, const std::string& bytes,
                                             const struct stat* like) {
    const Place p = locate(path);
    if (p.refused) {
        return p.refused;
    }
    if (p.dangling) {
        return p.dangling;
    }
    if (p.folderMissing) {
        return writeFailureReason(path);
    }
    if (p.exists && !S_ISREG(p.file.st_mode)) {
        return p.file.st_mode & S_IFDIR ? writeFailureReason(path)
                                        : std::string("it is not a regular file");
    }
    // A file this user may not write is not replaced behind its back.
    if (p.exists && ::faccessat(p.folder.get(), p.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return writeFailureReason(path);
    }

    const int folder = p.folder.get();
    Descriptor fd = openAt(folder, ".", O_TMPFILE | O_WRONLY, 0600);
    std::optional<std::string> named; // the temporary file's name, once it has one
    if (!fd) {
        // A file system without unnamed files: a new name only this process can have made.
        for (int tries = 0; tries < 8 && !fd; ++tries) {
            named = "." + p.name + ".new-" + randomTag();
            fd = openAt(folder, *named, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            if (!fd && errno != EEXIST) {
                break;
            }
        }
        if (!fd) {
            return writeFailureReason(path);
        }
    }
    const auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (named) {
            ::unlinkat(folder, named->c_str(), 0);
        }
        return reason;
    };

    // The mode and owner of the file replaced, else of the file it takes the place of, else the
    // system's for a new file, owned as its folder is.
    struct stat model {};
    bool haveModel = false;
    if (p.exists) {
        model = p.file;
        haveModel = true;
    } else if (like) {
        model = *like;
        haveModel = true;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fstat(folder, &model) == 0) {
            model.st_mode = 0666 & ~mask;
            haveModel = true;
        }
    }
    if (haveModel) {
        if (::fchmod(fd.get(), model.st_mode & 07777) != 0) {
            return fail(errnoText(errno));
        }
        struct stat ours {};
        if (::fstat(fd.get(), &ours) == 0 &&
            (ours.st_uid != model.st_uid || ours.st_gid != model.st_gid)) {
            if (::geteuid() != 0 || ::fchown(fd.get(), model.st_uid, model.st_gid) != 0) {
                // A group the user belongs to may still be kept; if not, the file is the user's.
                [[maybe_unused]] const int kept = ::fchown(fd.get(), uid_t(-1), model.st_gid);
            }
        }
    }
    if (!writeAll(fd.get(), bytes.data(), bytes.size())) {
        const int error = errno;
        return fail(error == ENOSPC || error == EDQUOT || error == EFBIG
                        ? errnoText(error)
                        : writeFailureReason(path));
    }
    if (::fsync(fd.get()) != 0) {
        return fail(errnoText(errno));
    }
    if (!named) {
        named = giveName(fd.get(), folder, p.name);
        if (!named) {
            return writeFailureReason(path);
        }
    }
    if (::renameat(folder, named->c_str(), folder, p.name.c_str()) != 0) {
        const int error = errno;
        const std::string reason = writeFailureReason(path);
        return fail(reason == "the file could not be written" ? errnoText(error) : reason);
    }
    named.reset();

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

KeptAside keepAside(const std::string& path, const struct stat& read, std::size_t largestCopy) {
    KeptAside result;
    const Place p = locate(path);
    if (p.refused) {
        result.why = *p.refused;
        return result;
    }
    if (!p.exists || !sameFile(p.file, read)) {
        // Another instance kept it aside first, and saves what it recovered.
        result.outcome = KeptAside::Outcome::Gone;
        return result;
    }
    const std::string stamp = QDateTime::currentDateTimeUtc()
                                  .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                  .toStdString();
    const int folder = p.throughLink ? p.linkFolder.get() : p.folder.get();
    const std::string base = (p.throughLink ? p.linkName : p.name) + ".corrupt-" + stamp + "-";
    const std::string shownFolder = p.throughLink ? p.linkFolderShown : p.folderShown;
    const auto shownAs = [&](const std::string& name) {
        return shownName(shownFolder == "/" ? "/" + name : shownFolder + "/" + name);
    };

    if (!p.throughLink) {
        // Moved under a name that cannot be taken already: never onto a link, never a copy.
        for (int tries = 0; tries < 8; ++tries) {
            const std::string aside = base + randomTag();
            int moved =
                ::renameat2(folder, p.name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE);
            if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system that cannot rename without replacing: a second name, then the
                // first one taken away.
                moved = ::linkat(folder, p.name.c_str(), folder, aside.c_str(), 0);
                if (moved == 0 && ::unlinkat(folder, p.name.c_str(), 0) != 0) {
                    const int error = errno;
                    ::unlinkat(folder, aside.c_str(), 0);
                    result.why = errnoText(error);
                    return result;
                }
            }
            if (moved == 0) {
                result.outcome = KeptAside::Outcome::Moved;
                result.where = shownAs(aside);
                return result;
            }
            if (errno != EEXIST) {
                result.why = errnoText(errno);
                return result;
            }
        }
        result.why = errnoText(EEXIST);
        return result;
    }

    // The file behind a followed link: the link stays, and a copy of the file's bytes goes
    // beside it, into a file made afresh; never so many bytes that the copy would fill the disk.
    if (read.st_size < 0 || std::uintmax_t(read.st_size) > largestCopy) {
        result.why = "the file is too large to copy (" + std::to_string(read.st_size) + " bytes)";
        return result;
    }
    const Descriptor from = openToRead(p);
    struct stat st {};
    if (!from || ::fstat(from.get(), &st) != 0 || !sameFile(st, read)) {
        result.why =
            from ? std::string("the file changed while it was kept aside") : errnoText(errno);
        return result;
    }
    Descriptor to;
    std::string aside;
    for (int tries = 0; tries < 8 && !to; ++tries) {
        aside = base + randomTag();
        to = openAt(folder, aside, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (!to && errno != EEXIST) {
            break;
        }
    }
    if (!to) {
        result.why = errnoText(errno);
        return result;
    }
    const auto failed = [&](int error) {
        ::unlinkat(folder, aside.c_str(), 0);
        result.why = errnoText(error);
        return result;
    };
    std::vector<char> buffer(64 * 1024);
    while (true) {
        const ssize_t n = ::read(from.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failed(errno);
        }
        if (n == 0) {
            break;
        }
        if (!writeAll(to.get(), buffer.data(), std::size_t(n))) {
            return failed(errno);
        }
    }
    if (::fchmod(to.get(), read.st_mode & 07777) != 0) {
        return failed(errno);
    }
    if (::geteuid() == 0 && ::fchown(to.get(), read.st_uid, read.st_gid) != 0) {
        return failed(errno);
    }
    if (::fsync(to.get()) != 0) {
        return failed(errno);
    }
    result.outcome = KeptAside::Outcome::Copied;
    result.where = shownAs(aside);
    return result;
}

namespace {

// The first folder of the path that is missing, or a file in a folder's place: why no file could
// be made there.
std::optional<std::string> missingFolderReason(const QString& dir) {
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
    return std::nullopt;
}

// An attribute that forbids every change, root's included, is said as such.
std::optional<std::string> fixedAttributeReason(const Place& place) {
    if (place.folder) {
        const Descriptor fd = openAt(place.folder.get(), ".", O_RDONLY | O_DIRECTORY);
        if (const auto attribute = fixedAttribute(fd.get())) {
            return "cannot write in " + shownName(place.folderShown) + ": its " + *attribute +
                   " attribute is set";
        }
    }
    if (place.exists && S_ISREG(place.file.st_mode)) {
        const Descriptor fd =
            openAt(place.folder.get(), place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (const auto attribute = fixedAttribute(fd.get())) {
            return "the file cannot be changed: its " + *attribute + " attribute is set";
        }
    }
    return std::nullopt;
}

// The folder or the file this user may not write, or a file system with no room left.
std::optional<std::string> permissionReason(const std::string& path, const QString& dir) {
    const QByteArray dirName = QFile::encodeName(dir);
    if (::access(dirName.constData(), W_OK | X_OK) != 0) {
        return "cannot write in " + shownName(dir.toStdString()) + ": " + errnoText(errno);
    }
    struct stat st {};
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
    return std::nullopt;
}

// Asks the file system itself, with a write of more than the file's size.
std::string probedReason(const Place& place) {
    if (!place.folder) {
        return "the file could not be written";
    }
    const std::string probeName = ".Tessavine.probe-" + randomTag();
    const int fd = ::openat(place.folder.get(), probeName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errnoText(errno);
    }
    const std::vector<char> block(64 * 1024, '\n');
    const ssize_t written = ::write(fd, block.data(), block.size());
    const int writeError = errno;
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    ::unlinkat(place.folder.get(), probeName.c_str(), 0);
    if (written < 0 || std::size_t(written) < block.size()) {
        return errnoText(written < 0 ? writeError : EFBIG);
    }
    if (!synced) {
        return errnoText(syncError);
    }
    return "the file could not be written";
}

} // namespace

std::string writeFailureReason(const std::string& path) {
    const QFileInfo file(qPath(path));
    const QString dir = file.absolutePath();

    // A link that is not followed, or that leads nowhere, is the reason itself.
    const Place place = locate(path);
    if (place.refused) {
        return *place.refused;
    }
    if (place.dangling) {
        return *place.dangling;
    }
    if (auto reason = missingFolderReason(dir)) {
        return *reason;
    }
    if (file.isDir()) {
        return shownName(path) + " is a directory";
    }
    if (auto reason = fixedAttributeReason(place)) {
        return *reason;
    }
    if (auto reason = permissionReason(path, dir)) {
        return *reason;
    }
    return probedReason(place);
}
