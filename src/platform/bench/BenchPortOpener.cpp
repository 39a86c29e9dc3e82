// Opening and closing bench ports with an exclusive, non-blocking flock.
#include "platform/bench/BenchPortOpener.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

#include "platform/bench/BenchDevice.h"

namespace lorvane::platform {

BenchPortOpener::BenchPortOpener(std::filesystem::path bench) : bench_(std::move(bench)) {}

PortHandle BenchPortOpener::OpenPort(std::string_view portName) {
    if (!IsBenchEntryName(portName))
        return kInvalidPortHandle;
    for (const BenchDevice& device : ListBenchDevices(bench_)) {
        if (device.FindPort(portName) == nullptr)
            continue;
        const std::filesystem::path file = device.folder / portName;
        // O_NOFOLLOW: a port file replaced by a link does not lead out of the bench.
        const int handle = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        if (handle < 0)
            return kInvalidPortHandle;
        if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
            close(handle);
            return kInvalidPortHandle;
        }
        return handle;
    }
    return kInvalidPortHandle;
}

void BenchPortOpener::ClosePort(PortHandle handle) {
    if (handle != kInvalidPortHandle)
        close(handle);
}

}  // namespace lorvane::platform
