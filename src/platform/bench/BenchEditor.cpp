// SPDX-License-Identifier: Apache-2.0
// Plugging, unplugging and fault switching on a bench.
#include "platform/bench/BenchEditor.h"

#include <array>
#include <string>
#include <system_error>

#include "core/profile/ProfileFile.h"
#include "platform/RealFiles.h"
#include "platform/bench/BenchDevice.h"
#include "platform/bench/BenchFolder.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace fs = std::filesystem;

namespace {

// Changes a bench by working on its folders: a device arrives by a copy and a rename, leaves by a
// rename and a deletion, and has a fault switched by writing one key of its description. All three
// changes first resolve the device name through the same helper, which demands a readable
// description, and return false before touching anything when it finds none. One table ties each
// fault to its command word and its key.
struct FaultName {
    BenchFault fault;
    std::string_view word;
    std::string_view key;
};

constexpr std::array<FaultName, 3> kFaultNames{{
    {BenchFault::Read, "read", bench::kReadFaultKey},
    {BenchFault::Write, "write", bench::kWriteFaultKey},
    {BenchFault::Corrupt, "corrupt", bench::kCorruptFaultKey},
}};

// The folder of a device that the bench (or template) really holds; empty otherwise.
std::optional<fs::path> DeviceFolder(const fs::path& bench, std::string_view deviceName) {
    // Checked before the name is joined to the path, so that a name with a separator or ".."
    // cannot lead out of the folder.
    if (!IsBenchEntryName(deviceName))
        return std::nullopt;
    const fs::path folder = bench / deviceName;
    if (!ReadBenchDevice(folder))
        return std::nullopt;
    return folder;
}

}  // namespace

// Declared with the bench's interface, beside the fault's description key here.
std::optional<BenchFault> ParseBenchFault(std::string_view word) {
    // The match is exact, case included: "read" gives Read, "READ" gives nothing.
    for (const FaultName& name : kFaultNames) {
        if (name.word == word)
            return name.fault;
    }
    return std::nullopt;
}

bool PlugDevice(const fs::path& bench, const fs::path& templateFolder,
                std::string_view deviceName) {
    const auto source = DeviceFolder(templateFolder, deviceName);
    if (!source)
        return false;
    const fs::path target = bench / deviceName;
    std::error_code error;
    // Anything that already has the target name refuses the plug, even a folder that is no device.
    if (fs::exists(target, error) || !fs::is_directory(bench, error))
        return false;
    const auto work = CopyBeside(*source, target);
    if (!work)
        return false;
    fs::rename(*work, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(*work, ignored);
        return false;
    }
    return true;
}

bool UnplugDevice(const fs::path& bench, std::string_view deviceName) {
    const auto folder = DeviceFolder(bench, deviceName);
    if (!folder)
        return false;
    // For device "dev1" and process 4321 this is ".dev1.work-4321"; the leading dot hides it from
    // scans, so the rename alone makes the device go.
    const fs::path work = WorkPathBeside(*folder);
    std::error_code error;
    fs::remove_all(work, error);
    fs::rename(*folder, work, error);
    if (error)
        return false;
    // The device has already left the bench here, so the outcome of the deletion does not change
    // the result.
    fs::remove_all(work, error);
    return true;
}

bool SetFault(const fs::path& bench, std::string_view deviceName, BenchFault fault, bool on) {
    const auto folder = DeviceFolder(bench, deviceName);
    if (!folder)
        return false;
    for (const FaultName& name : kFaultNames) {
        if (name.fault == fault) {
            ProfileFile description(*folder / bench::kDescriptionFile, RealFiles(),
                                    bench::kBenchFileLimit);
            return description.WriteString(bench::kDeviceSection, name.key,
                                           on ? bench::kOn : bench::kOff);
        }
    }
    return false;
}

}  // namespace lorvane::platform
