// SPDX-License-Identifier: Apache-2.0
// Building a chip's device folder beside the bench and moving it in.
#include "support/BenchChips.h"

#include <system_error>

#include "support/TempFolder.h"

namespace lorvane::testing {

namespace fs = std::filesystem;

const fs::path kTemplate = LORVANE_BENCH_TEMPLATE;

bool PlugQx62(const fs::path& bench, const std::string& name, int index,
              const std::string& extraDescription) {
    const fs::path work = bench / ("." + name);
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(work, error);
    if (error)
        return false;
    fs::copy_file(kTemplate / "06-qx62" / "memory.bin", work / "memory.bin", error);
    const std::string ports[] = {name + "a", name + "b"};
    std::string description =
        "[Device]\r\nVendorId=5E2B\r\nProductId=6B26\r\nSerial=T" + std::to_string(index) +
        "\r\nService=QX75SER\r\nChipType=60\r\nChipName=QX62\r\nFirmwareVersion=6.2\r\n"
        "ConfigSupported=1\r\n" +
        extraDescription;
    for (int p = 0; p < 2; ++p) {
        WriteBytes(work / ports[p], "");
        description += "[Port" + std::to_string(p) + "]\r\nName=" + ports[p] +
                       "\r\nFriendlyName=USB Dual Serial (" + ports[p] + ")\r\n";
    }
    WriteBytes(work / "device.ini", description);
    fs::rename(work, bench / name, error);
    return !error;
}

}  // namespace lorvane::testing
