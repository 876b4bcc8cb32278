// SPDX-License-Identifier: MIT
// The store against QSettings (see differential.h), the input's bytes making every choice: the
// first picks a file QSettings writes or a raw one.

#include "differential.h"
#include "fuzz_check.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    // Two bytes a choice; once the input runs out every choice is the first.
    const differential::Choose choose = [&](std::uint32_t below) -> std::uint32_t {
        std::uint32_t word = 0;
        for (int k = 0; k < 2 && at < size; ++k)
            word = (word << 8) | data[at++];
        return word % below;
    };
    static const QString base = QDir("/dev/shm").exists()
                                    ? "/dev/shm/tessavine-fuzz-XXXXXX"
                                    : QDir::tempPath() + "/tessavine-fuzz-XXXXXX";
    QTemporaryDir dir(base);
    fuzzCheck(dir.isValid(), "a directory for the case");
    const QString broken = choose(2) == 0 ? differential::runCase(choose, dir.path())
                                          : differential::runRawCase(choose, dir.path());
    fuzzCheck(broken.isEmpty(), "the store and QSettings agree", broken.toStdString());
    return 0;
}
