// SPDX-License-Identifier: MIT
#pragma once

// The settings file as QSettings reads it, read from the disk every time. QSettings keeps each
// file it has read for the rest of the process and reads it again only when its size or time
// stamp has changed; two saves of the same size within one tick of the kernel's file clock look
// unchanged to it, and it answers with the first save's values. A copy under a name it has never
// seen is always read afresh.

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

class FreshSettings {
  public:
    explicit FreshSettings(const QString& file) {
        const QString copy = dir_.path() + "/copy.conf";
        QFile::copy(file, copy); // none when the file is absent: then it reads as empty
        settings_.emplace(copy, QSettings::IniFormat);
    }
    QSettings* operator->() { return &*settings_; }

  private:
    QTemporaryDir dir_;
    std::optional<QSettings> settings_;
};
