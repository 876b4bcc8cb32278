// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

// Reading and writing the settings file itself. Only regular files are opened: a FIFO would block
// the read for ever, and a device or socket is nothing a settings file can be.
//
// Every access walks the path one name at a time and never lets the system follow a link on its
// own. A link on the way to the folder is followed when it belongs to this user or to root and
// leads to a folder of the same; a link in the file's place only when both the link and its
// target belong to this user (run as root: root's own link to root's own file). Anything else is
// refused with a reason, and nothing is ever created through a link that leads nowhere.

struct FileRead {
    enum class Status { Absent, Read, NotRegular, Unreadable };
    Status status = Status::Absent;
    std::string bytes;   // what was read, at most `limit` + 1 bytes
    std::string reason;  // why it could not be read
    struct stat file {}; // the file that was read
};

FileRead readSettingsFile(const std::string& path, std::size_t limit);

// Fills a buffer with a file's next bytes and gives their count; 0 at its end or on an error.
using ByteSource = std::function<std::size_t(char*, std::size_t)>;
// Hands `use` the regular file at `path` as a source of bytes, for a file too large to hold;
// false when it cannot be opened as one.
bool readSettingsFileInParts(const std::string& path,
                             const std::function<void(const ByteSource&)>& use);

// Replaces the file at `path` (or the file a link there leads to, the link kept) with `bytes` in
// one step, then reads it back. The new file keeps the old one's mode, and its owner and group
// where this process may set them (run as root); a file that is new takes the mode and owner of
// `like` when given, else its folder's owner. The reason it failed, or nothing.
std::optional<std::string> writeSettingsFile(const std::string& path, const std::string& bytes,
                                             const struct stat* like = nullptr);

// Creates the folders on the way to `path` that are missing. Run as root, each takes the owner and
// group of the folder it is made in, so that the user's own folders stay the user's. The reason it
// failed, or nothing.
std::optional<std::string> makeFoldersFor(const std::string& path);

// Keeps the damaged file at `path`, the one `read` describes, aside under a new name that nobody
// can guess. A plain file is moved there; the file behind a link is copied there, beside the link,
// so that the link stays. Nothing is written through a link.
struct KeptAside {
    enum class Outcome { Moved, Copied, Gone, Failed };
    Outcome outcome = Outcome::Failed;
    std::string where; // the copy's path, made printable
    std::string why;   // why it failed
};
// A file behind a link larger than `largestCopy` bytes is not copied.
KeptAside keepAside(const std::string& path, const struct stat& read, std::size_t largestCopy);

// Why `path` cannot be written, for a failure only reported as such: a missing or blocked folder,
// a full disk, a refused write, an immutable file.
std::string writeFailureReason(const std::string& path);
