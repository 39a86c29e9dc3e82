// SPDX-License-Identifier: Apache-2.0
// The station's operating system on POSIX (see StationProcess.h).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/StationProcess.h"

namespace lorvane::platform {

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "station";
    return name;
}

std::string UserName() {
    for (const char* variable : {"USER", "LOGNAME"}) {
        if (const char* value = std::getenv(variable))
            return value;
    }
    return {};
}

std::int64_t CurrentProcessId() {
    return static_cast<std::int64_t>(getpid());
}

// A stop signal interrupts poll (the handlers are installed without SA_RESTART).
bool WaitForHotplugEvents(HotplugMonitor* monitor, std::chrono::milliseconds limit) {
    const int milliseconds = static_cast<int>(limit.count());
    if (monitor == nullptr) {
        poll(nullptr, 0, milliseconds);
        return false;
    }
    pollfd events{monitor->FileDescriptor(), POLLIN, 0};
    return poll(&events, 1, milliseconds) > 0;
}

bool StandardOutputShowsProgressLine() {
    return isatty(STDOUT_FILENO) == 1;
}

}  // namespace lorvane::platform
