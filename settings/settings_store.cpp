#include "settings/settings_store.h"

#include "settings/ini_scan.h"
#include "settings/report.h"
#include "settings/text_forms.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string errnoText(int error) {
    return std::strerror(error);
}

// Values that we write are plain strings; anything else was put there by someone else.
QString variantText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        // An unquoted comma splits a value into a list: "12,5" must stay "12,5".
        return value.toStringList().join(u',');
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& part : value.toList()) {
            parts << variantText(part);
        }
        return parts.join(u',');
    }
    default:
        if (value.canConvert<QString>()) {
            return value.toString();
        }
        return u'@' + QString::fromLatin1(value.typeName());
    }
}

bool usableApplicationName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Why QSettings could not write `path`; it only tells us that it could not.
std::string saveFailureReason(const QString& path) {
    const QFileInfo file(path);
    const QString dir = file.absolutePath();

    QString existing = dir;
    QString firstMissing;
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath()) {
        firstMissing = existing;
        existing = QFileInfo(existing).absolutePath();
    }
    if (!QFileInfo(existing).isDir()) {
        return existing.toStdString() + " is not a directory";
    }
    if (!firstMissing.isEmpty()) {
        const QByteArray parent = QFile::encodeName(existing);
        if (::access(parent.constData(), W_OK | X_OK) != 0) {
            return "cannot create " + firstMissing.toStdString() + ": " + errnoText(errno);
        }
        return "cannot create " + firstMissing.toStdString();
    }
    if (file.isDir()) {
        return path.toStdString() + " is a directory";
    }
    const QByteArray dirName = QFile::encodeName(dir);
    if (::access(dirName.constData(), W_OK | X_OK) != 0) {
        return "cannot write in " + dir.toStdString() + ": " + errnoText(errno);
    }
    const QByteArray fileName = QFile::encodeName(path);
    if (file.exists() && ::access(fileName.constData(), W_OK) != 0) {
        return errnoText(errno);
    }
    struct statvfs fs {};
    if (::statvfs(dirName.constData(), &fs) == 0 && fs.f_bavail == 0) {
        return errnoText(ENOSPC);
    }
    // Ask the file system itself, with a write of more than the file's size.
    const QByteArray probeName = dirName + "/.Tessavine.probe-" + QByteArray::number(::getpid());
    const int fd = ::open(probeName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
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

// QLockFile writes its owner into the lock file right after creating it. One killed in between
// leaves an empty file that no process holds, and QSettings would wait 30 s for it to go stale.
void removeOwnerlessLock(const QString& lockPath) {
    const QFileInfo info(lockPath);
    if (!info.exists() || info.size() != 0 ||
        info.lastModified().msecsTo(QDateTime::currentDateTime()) < 1000) {
        return;
    }
    const QByteArray name = QFile::encodeName(lockPath);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size == 0) {
        ::unlink(name.constData());
    }
    ::close(fd);
}

// Reads the sound part of a damaged file with QSettings' own parser, escapes and all.
std::vector<std::pair<QString, QVariant>> parseSalvage(const std::string& salvage) {
    std::vector<std::pair<QString, QVariant>> keys;
    if (salvage.empty()) {
        return keys;
    }
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/tessavine-salvage-XXXXXX.conf"));
    if (!temp.open() ||
        temp.write(salvage.data(), qint64(salvage.size())) != qint64(salvage.size()) ||
        !temp.flush()) {
        reportLine("cannot read what is left of a damaged settings file: " +
                   temp.errorString().toStdString());
        return keys;
    }
    const QSettings parsed(temp.fileName(), QSettings::IniFormat);
    for (const QString& key : parsed.allKeys()) {
        keys.emplace_back(key, parsed.value(key));
    }
    return keys;
}

} // namespace

std::string defaultText(const SettingDefault& value) {
    struct Text {
        std::string operator()(float v) const { return positionText(v); }
        std::string operator()(std::int32_t v) const { return colourText(v); }
        std::string operator()(std::int16_t v) const { return fontNumberText(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Text{}, value);
}

// One application's file. Without QSettings (`settings_` null) the values live in memory only
// and nothing is saved: the file is then damaged and could not be kept aside, or there is none.
class SettingsStore::Backend {
  public:
    explicit Backend(std::string_view application);
    ~Backend() { save(); }

    std::optional<std::string> find(const QString& key) const;
    void write(const QString& key, const QString& text);
    bool save();

    QString path;

  private:
    void open();
    void keepAside(const IniScan& scan);

    std::unique_ptr<QSettings> settings_;
    std::map<QString, QString> memory_;
    std::string memoryReason_;
    bool dirty_ = false;
};

SettingsStore::Backend::Backend(std::string_view application) {
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!usableApplicationName(application) || configHome.isEmpty()) {
        memoryReason_ = "there is no settings file for \"" + printable(application) + "\"";
        return;
    }
    const QString name = fromUtf8(application);
    path = configHome + u'/' + name + u'/' + name + QStringLiteral(".conf");

    QFile file(path);
    if (!file.exists()) {
        open();
        return;
    }
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    const IniScan scan = scanIni(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (scan.sound) {
        open();
    } else {
        keepAside(scan);
    }
}

void SettingsStore::Backend::open() {
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings_->setAtomicSyncRequired(true);
}

void SettingsStore::Backend::keepAside(const IniScan& scan) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QStringLiteral(".corrupt-") + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = base + u'-' + QString::number(n);
    }
    QFile damaged(path);
    const bool kept = damaged.rename(aside);
    if (!kept && !QFileInfo::exists(path)) {
        open(); // another instance moved it aside first
        return;
    }
    const auto salvaged = parseSalvage(scan.salvage);

    std::string line = path.toStdString() + ": damaged at line " + std::to_string(scan.badLine) +
                       " (" + scan.problem + "); ";
    if (kept) {
        open();
        for (const auto& [key, value] : salvaged) {
            settings_->setValue(key, value);
        }
        // The recovered keys go into the fresh file at the next save, or when the store closes.
        dirty_ = !salvaged.empty();
        line += "kept it as " + aside.toStdString() + ", ";
    } else {
        for (const auto& [key, value] : salvaged) {
            memory_[key] = variantText(value);
        }
        memoryReason_ = "the damaged file could not be kept aside (" +
                        damaged.errorString().toStdString() + ")";
        line += "could not keep it aside (" + damaged.errorString().toStdString() +
                "), so it stays as it is and nothing will be saved; ";
    }
    line += "recovered " + std::to_string(salvaged.size()) + " readable keys";
    reportLine(line);
}

std::optional<std::string> SettingsStore::Backend::find(const QString& key) const {
    if (!settings_) {
        const auto it = memory_.find(key);
        if (it == memory_.end()) {
            return std::nullopt;
        }
        return it->second.toStdString();
    }
    const QVariant value = settings_->value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return variantText(value).toStdString();
}

void SettingsStore::Backend::write(const QString& key, const QString& text) {
    if (settings_) {
        settings_->setValue(key, text);
    } else {
        memory_[key] = text;
    }
    dirty_ = true;
}

bool SettingsStore::Backend::save() {
    if (!dirty_) {
        return true;
    }
    dirty_ = false;
    const std::string file = path.isEmpty() ? std::string("settings") : path.toStdString();
    if (!settings_) {
        reportLine(file + ": not saved: " + memoryReason_);
        return false;
    }
    if (settings_->status() == QSettings::AccessError) {
        // The error sticks to the object; the unsaved changes live in the file state QSettings
        // shares between objects on one path, so a fresh object can try again with a clean slate.
        auto fresh = std::make_unique<QSettings>(path, QSettings::IniFormat);
        fresh->setAtomicSyncRequired(true);
        settings_ = std::move(fresh);
    }
    removeOwnerlessLock(path + QStringLiteral(".lock"));
    settings_->sync();
    if (settings_->status() == QSettings::AccessError) {
        reportLine(file + ": cannot save settings: " + saveFailureReason(path));
        return false;
    }
    // QSaveFile takes a short write for success, so look at what reached the disk.
    QFile written(path);
    const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    if (!bytes.endsWith('\n') ||
        !scanIni(std::string_view(bytes.constData(), std::size_t(bytes.size()))).sound) {
        reportLine(file +
                   ": cannot save settings, the file came out short: " + saveFailureReason(path));
        return false;
    }
    return true;
}

SettingsStore::SettingsStore() {
    backend(kApplicationTitle);
}

SettingsStore::~SettingsStore() = default;

SettingsStore::Backend& SettingsStore::backend(std::string_view application) {
    auto it = backends_.find(application);
    if (it == backends_.end()) {
        it = backends_.emplace(std::string(application), std::make_unique<Backend>(application))
                 .first;
    }
    return *it->second;
}

std::string SettingsStore::read(std::string_view application, std::string_view section,
                                std::string_view key, const SettingDefault& def) {
    if (auto text = find(application, section, key)) {
        return *std::move(text);
    }
    return defaultText(def);
}

std::optional<std::string> SettingsStore::find(std::string_view application,
                                               std::string_view section, std::string_view key) {
    return backend(application).find(fromUtf8(section) + u'/' + fromUtf8(key));
}

void SettingsStore::write(std::string_view application, std::string_view section,
                          std::string_view key, std::string_view text) {
    backend(application).write(fromUtf8(section) + u'/' + fromUtf8(key), fromUtf8(text));
}

bool SettingsStore::save() {
    bool ok = true;
    for (auto& [name, backend] : backends_) {
        ok = backend->save() && ok;
    }
    return ok;
}

std::string SettingsStore::filePath() const {
    const auto it = backends_.find(kApplicationTitle);
    return it == backends_.end() ? std::string() : it->second->path.toStdString();
}
