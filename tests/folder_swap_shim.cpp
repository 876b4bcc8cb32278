// SPDX-License-Identifier: MIT
// Loaded into the store's process by a test, this plays the second user who owns the folder the
// store makes its own folder in, at the one moment that matters: right after the folder is made,
// and before the store has given it its owner, the folder is moved away and a link of that user's
// is put in its place, leading to the target named by TESSAVINE_SWAP_TARGET. It acts once, on a
// folder named "Tessavine".

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool swapped = false;

void swapIn(int folder, const char* name) {
    const char* target = std::getenv("TESSAVINE_SWAP_TARGET");
    const char* owner = std::getenv("TESSAVINE_SWAP_OWNER");
    const char* last = std::strrchr(name, '/');
    if (swapped || !target || !owner || std::strcmp(last ? last + 1 : name, "Tessavine") != 0) {
        return;
    }
    swapped = true;
    const int saved = errno;
    const std::string away = std::string(name) + ".moved";
    const auto uid = uid_t(std::strtoul(owner, nullptr, 10));
    if (::renameat(folder, name, folder, away.c_str()) == 0 &&
        ::symlinkat(target, folder, name) == 0) {
        [[maybe_unused]] const int given =
            ::fchownat(folder, name, uid, gid_t(uid), AT_SYMLINK_NOFOLLOW);
    }
    errno = saved;
}

} // namespace

extern "C" int mkdir(const char* path, mode_t mode) {
    using Real = int (*)(const char*, mode_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkdir"));
    const int result = real(path, mode);
    if (result == 0) {
        swapIn(AT_FDCWD, path);
    }
    return result;
}

extern "C" int mkdirat(int folder, const char* path, mode_t mode) {
    using Real = int (*)(int, const char*, mode_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkdirat"));
    const int result = real(folder, path, mode);
    if (result == 0) {
        swapIn(folder, path);
    }
    return result;
}
