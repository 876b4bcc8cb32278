// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Reading and writing the settings file itself. Only regular files are opened: a FIFO would block
// the read for ever, and a device or socket is nothing a settings file can be.

struct FileRead {
    enum class Status { Absent, Read, NotRegular, Unreadable };
    Status status = Status::Absent;
    std::string bytes;  // what was read, at most `limit` + 1 bytes
    std::string reason; // why it could not be read
};

FileRead readSettingsFile(const std::string& path, std::size_t limit);

// Fills a buffer with a file's next bytes and gives their count; 0 at its end or on an error.
using ByteSource = std::function<std::size_t(char*, std::size_t)>;
// Hands `use` the regular file at `path` as a source of bytes, for a file too large to hold;
// false when it cannot be opened as one.
bool readSettingsFileInParts(const std::string& path,
                             const std::function<void(const ByteSource&)>& use);

// Replaces `path` (or the file its symlink names) with `bytes` in one step, then reads it back.
// The new file keeps the old one's mode, and its owner and group where this process may set them
// (run as root); a file that is new takes its folder's. The reason it failed, or nothing.
std::optional<std::string> writeSettingsFile(const std::string& path, const std::string& bytes);

// Creates the folders on the way to `path` that are missing. Run as root, each takes the owner and
// group of the folder it is made in, so that the user's own folders stay the user's.
bool makeFoldersFor(const std::string& path);

// Why `path` cannot be written, for a failure QtCore only reports as such: a missing or blocked
// folder, a full disk, a refused write.
std::string writeFailureReason(const std::string& path);
