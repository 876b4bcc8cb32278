// SPDX-License-Identifier: MIT
#pragma once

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

// Replaces `path` (or the file its symlink names) with `bytes` in one step, then reads it back.
// The reason it failed, or nothing.
std::optional<std::string> writeSettingsFile(const std::string& path, const std::string& bytes);

// Why `path` cannot be written, for a failure QtCore only reports as such: a missing or blocked
// folder, a full disk, a refused write.
std::string writeFailureReason(const std::string& path);
