// SPDX-License-Identifier: MIT
#include "settings/settings_store.h"

#include "report/report.h"
#include "settings/file_access.h"
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/key_table.h"
#include "settings/save_lock.h"
#include "settings/text_forms.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long a save waits for another instance's save to finish.
constexpr auto kLockPatience = 2s;

bool usableApplicationName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Says `line` once for each value it is about, however many stores ask.
void reportOnce(const std::string& about, const std::string& line) {
    static std::mutex lock;
    static std::set<std::string> said;
    const std::lock_guard<std::mutex> hold(lock);
    if (said.insert(about).second) {
        reportLine(line);
    }
}

// The folder per-user settings go in, by the XDG rules: XDG_CONFIG_HOME when it is an absolute
// path (a relative one is to be ignored), else ~/.config. A name that is not UTF-8 could not be
// told apart from another folder, so none is used: nothing goes elsewhere by a replaced byte.
std::optional<std::string> configHome(std::string& noFile) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string_view value = xdg ? xdg : "";
    const auto notUtf8 = [&noFile](std::string_view variable, std::string_view name) {
        noFile = std::string(variable) + " is not valid UTF-8 text";
        reportOnce(std::string(variable) + '=' + std::string(name),
                   std::string(variable) + " \"" + printable(name) +
                       "\" is not valid UTF-8 text; the settings are neither read nor saved");
        return std::nullopt;
    };
    if (!value.empty()) {
        if (!isUtf8(value)) {
            return notUtf8("XDG_CONFIG_HOME", value);
        }
        if (value.front() == '/') {
            return std::string(value);
        }
        reportOnce("XDG_CONFIG_HOME=" + std::string(value),
                   "XDG_CONFIG_HOME \"" + printable(value) +
                       "\" is not an absolute path and is ignored; the settings are kept under "
                       "~/.config");
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else {
        std::vector<char> buffer(16 * 1024);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/') {
            home = found->pw_dir;
        }
    }
    if (home.empty()) {
        noFile = "there is no home folder to keep settings in";
        return std::nullopt;
    }
    if (!isUtf8(home)) {
        return notUtf8("HOME", home);
    }
    return (home == "/" ? std::string() : home) + "/.config";
}

// The program's own keys: only their lines can make a file damaged.
const IniFile::Names& ownKeys() {
    static const IniFile::Names names = [] {
        IniFile::Names own;
        for (const KeyRow& row : kKeyTable) {
            own.insert({toUtf16(row.section), toUtf16(row.key)});
        }
        return own;
    }();
    return names;
}

std::string designText(const KeyRow& row) {
    switch (row.form) {
    case TextForm::Position:
        return positionText(row.design.position);
    case TextForm::Colour:
        return colourText(row.design.colour);
    case TextForm::FontSize:
    case TextForm::FontBold:
        return fontNumberText(row.design.number);
    case TextForm::FontName:
        break;
    }
    return std::string(row.design.text);
}

// An own key whose line cannot be read gets its default, written over that line.
void restoreDefaults(IniFile& file) {
    for (const KeyRow& row : kKeyTable) {
        if (file.unreadable(row.section, row.key)) {
            file.set(row.section, row.key, designText(row));
        }
    }
}

// The same file, unchanged since it was looked at.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string settingsPath(std::string_view application, std::string& noFile) {
    if (!usableApplicationName(application)) {
        noFile = "there is no settings file for \"" + printable(application) + "\"";
        return {};
    }
    const auto folder = configHome(noFile);
    if (!folder) {
        return {};
    }
    const std::string name(application);
    return *folder + '/' + name + '/' + name + ".conf";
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

// One application's file. Without a path the values live in memory only and nothing is saved.
class SettingsStore::Backend {
  public:
    Backend(std::string file, std::string noFile)
        : path(std::move(file)), noFile_(std::move(noFile)) {}
    // Saves what was written since the last try; a save that failed has said so already.
    ~Backend() {
        if (writtenSinceTry_) {
            save();
        }
    }

    std::optional<std::string> find(std::string_view section, std::string_view key);
    void write(std::string_view section, std::string_view key, std::string_view text);
    bool save();

    const std::string path;
    std::string failure; // why the last save failed, in the words of its line

  private:
    // The file as it is on disk now. A damaged one is kept aside, and `file` is what could be
    // read of it; `unusable` says why the file can be neither read nor replaced.
    struct Disk {
        IniFile file;
        bool damaged = false;
        std::optional<std::string> unusable;
        std::string damageLine;
    };
    Disk readDisk();
    void load();
    std::optional<IniFile> alreadyOnDisk() const;

    IniFile file_;      // as last read or saved
    IniFile recovered_; // what a damaged file held, to be saved afresh beneath everything newer
    IniFile changes_;   // written since
    bool loaded_ = false;
    bool dirty_ = false;                     // holds what the file does not
    bool writtenSinceTry_ = false;           // written or recovered since the last save was tried
    std::optional<struct stat> damagedFile_; // a damaged file moved aside, for its mode and owner
    std::optional<struct stat> copiedAside_; // a damaged file behind a link, a copy kept aside
    std::string damageSaid_;                 // the last line said about a damaged file
    std::string noFile_;
};

SettingsStore::Backend::Disk SettingsStore::Backend::readDisk() {
    Disk disk;
    FileRead read = readSettingsFile(path, IniFile::kMaxBytes);
    switch (read.status) {
    case FileRead::Status::Absent:
        return disk;
    case FileRead::Status::NotRegular:
        disk.unusable = "it is not a regular file";
        return disk;
    case FileRead::Status::Unreadable:
        disk.unusable = read.reason;
        return disk;
    case FileRead::Status::Read:
        break;
    }
    if (read.bytes.size() > IniFile::kMaxBytes) {
        // Too large to hold: only this program's own keys are taken from it, wherever they are.
        read.bytes = std::string();
        const IniFile::Names& own = ownKeys();
        if (!readSettingsFileInParts(
                path, [&](const ByteSource& next) { disk.file = IniFile::recover(next, own); })) {
            disk.file = IniFile::recover([](char*, std::size_t) { return std::size_t(0); }, own);
        }
    } else {
        disk.file = IniFile::parse(read.bytes, ownKeys());
    }
    const auto& damage = disk.file.damage();
    if (!damage) {
        return disk;
    }
    // A copy of this very file is kept aside already: the link to it stays until a save replaces
    // what it leads to.
    if (copiedAside_ && sameFile(*copiedAside_, read.file)) {
        return disk;
    }
    const KeptAside aside = keepAside(path, read.file, IniFile::kMaxScan);
    if (aside.outcome == KeptAside::Outcome::Gone) {
        return Disk{}; // another instance moved it aside first, and saves what it recovered
    }
    disk.damaged = true;
    disk.damageLine = shownName(path) + ": damaged at line " + std::to_string(damage->line) + " (" +
                      damage->problem + "); ";
    switch (aside.outcome) {
    case KeptAside::Outcome::Moved:
        disk.damageLine += "kept it as " + aside.where + ", ";
        // The file made in its place is the user's as this one was, with its mode.
        damagedFile_ = read.file;
        break;
    case KeptAside::Outcome::Copied:
        disk.damageLine += "kept a copy of it as " + aside.where + " (the link stays), ";
        copiedAside_ = read.file;
        break;
    case KeptAside::Outcome::Gone:
    case KeptAside::Outcome::Failed:
        disk.damageLine +=
            "not kept aside (" + aside.why + "), so it stays as it is and nothing will be saved; ";
        disk.unusable = "it is damaged and was not kept aside (" + aside.why + ")";
        break;
    }
    disk.damageLine += "recovered " + std::to_string(disk.file.keyCount()) + " readable keys";
    return disk;
}

void SettingsStore::Backend::load() {
    if (loaded_ || path.empty()) {
        return;
    }
    loaded_ = true;
    Disk disk = readDisk();
    if (disk.damaged) {
        reportLine(disk.damageLine);
        damageSaid_ = disk.damageLine;
        if (!disk.unusable) {
            // Saved at once, even with nothing recovered: the file made in the damaged one's
            // place (or behind its link) takes over from it.
            recovered_ = disk.file;
            restoreDefaults(recovered_);
            dirty_ = true;
            writtenSinceTry_ = true;
        }
    } else if (disk.unusable) {
        reportLine(shownName(path) + ": cannot read settings (" + *disk.unusable +
                   "); using the defaults, and the file will not be overwritten");
    }
    file_ = std::move(disk.file);
}

std::optional<std::string> SettingsStore::Backend::find(std::string_view section,
                                                        std::string_view key) {
    load();
    if (auto text = changes_.find(section, key)) {
        return text;
    }
    return file_.find(section, key);
}

void SettingsStore::Backend::write(std::string_view section, std::string_view key,
                                   std::string_view text) {
    changes_.set(section, key, text);
    dirty_ = true;
    writtenSinceTry_ = true;
}

bool SettingsStore::Backend::save() {
    if (!dirty_) {
        return true;
    }
    writtenSinceTry_ = false;
    failure.clear();
    if (path.empty()) {
        failure = noFile_;
        reportLine("settings: not saved: " + noFile_);
        return false;
    }
    if (auto disk = alreadyOnDisk()) {
        file_ = std::move(*disk);
        changes_ = IniFile();
        dirty_ = false;
        return true;
    }
    const auto failed = [this](const std::string& reason) {
        failure = reason;
        reportLine(shownName(path) + ": cannot save settings: " + reason);
        return false;
    };
    if (auto why = makeFoldersFor(path)) {
        return failed(*why);
    }
    SaveLock lock(path);
    if (auto why = lock.take(kLockPatience)) {
        return failed(*why);
    }
    Disk disk = readDisk();
    // A damaged file left where it was is said once; the failed save says the rest.
    if (disk.damaged && disk.damageLine != damageSaid_) {
        reportLine(disk.damageLine);
        damageSaid_ = disk.damageLine;
    }
    if (disk.unusable) {
        return failed(*disk.unusable + "; the file was left as it is");
    }
    // Newest wins: what this store wrote, over what the file holds now (another instance may have
    // saved since we read it), over what a damaged file held. Made of the file just read, each
    // line as it stands but those of the keys written, and taking the place of the one read
    // before, so that a large file is held twice at most; reads see the same keys either way.
    IniFile result = std::move(disk.file);
    // A damaged file still in place (a link to it stays) has its own keys' lines mended too.
    restoreDefaults(result);
    result.mergeUnder(recovered_);
    result.merge(changes_);
    file_ = std::move(result);
    const std::string& text = file_.text();
    // Never a file that the next start would refuse.
    if (text.size() > IniFile::kMaxBytes) {
        return failed("the settings would come to " + std::to_string(text.size()) +
                      " bytes, more than the " + std::to_string(IniFile::kMaxBytes) +
                      " that are read back; the file was left as it is");
    }
    if (auto why = writeSettingsFile(path, text, damagedFile_ ? &*damagedFile_ : nullptr)) {
        return failed(*why);
    }
    recovered_ = IniFile();
    changes_ = IniFile();
    dirty_ = false;
    return true;
}

// Most closes write back exactly what the file holds. Then nothing is written and no lock is
// taken: the file, whole as a rename leaves it, is already what this save would make of it, as if
// the save had been made at the moment it was read. Gives the file as read, or nothing.
std::optional<IniFile> SettingsStore::Backend::alreadyOnDisk() const {
    if (!recovered_.text().empty()) {
        return std::nullopt;
    }
    const FileRead read = readSettingsFile(path, IniFile::kMaxBytes);
    if (read.status != FileRead::Status::Read) {
        return std::nullopt;
    }
    IniFile disk = IniFile::parse(read.bytes, ownKeys());
    if (disk.damage()) {
        return std::nullopt;
    }
    disk.merge(changes_);
    if (disk.text() != read.bytes) {
        return std::nullopt;
    }
    return disk;
}

SettingsStore::SettingsStore() {
    backend(kApplicationTitle);
}

SettingsStore::SettingsStore(std::string file) : file_(std::move(file)) {
    backend(kApplicationTitle);
}

SettingsStore::~SettingsStore() = default;

SettingsStore::Backend& SettingsStore::backend(std::string_view application) {
    auto it = backends_.find(application);
    if (it == backends_.end()) {
        std::string noFile;
        std::string path = application == kApplicationTitle && !file_.empty()
                               ? file_
                               : settingsPath(application, noFile);
        it = backends_
                 .emplace(std::string(application),
                          std::make_unique<Backend>(std::move(path), std::move(noFile)))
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
    return backend(application).find(section, key);
}

void SettingsStore::write(std::string_view application, std::string_view section,
                          std::string_view key, std::string_view text) {
    backend(application).write(section, key, text);
}

bool SettingsStore::save() {
    bool ok = true;
    failure_.clear();
    for (auto& [name, backend] : backends_) {
        if (!backend->save()) {
            ok = false;
            failure_ += (failure_.empty() ? "" : "; ") + backend->failure;
        }
    }
    return ok;
}

std::string SettingsStore::filePath() const {
    const auto it = backends_.find(kApplicationTitle);
    return it == backends_.end() ? std::string() : it->second->path;
}
