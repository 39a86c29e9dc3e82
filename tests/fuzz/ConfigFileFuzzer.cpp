// SPDX-License-Identifier: Apache-2.0
// The .cfg reader on arbitrary bytes, in both layouts. What it reads, written and read again, must
// give the same record: the writer writes every file the reader reads.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "MemoryStore.h"
#include "core/profile/ConfigFile.h"

namespace {

using namespace lorvane;

const std::filesystem::path kFile = "fuzz.cfg";
const std::filesystem::path kWritten = "written.cfg";

template <typename Record>
void ReadWriteRead(std::string_view content, std::string_view chipName) {
    fuzz::MemoryStore store;
    store.files[kFile] = std::string(content);
    Record first;
    // A UTF-16 file is refused; every other one is read.
    if (!ReadConfigFile(kFile, first, store).read)
        return;
    fuzz::Require(WriteConfigFile(kWritten, chipName, first, store).outcome ==
                  ConfigWriteOutcome::Written);
    Record second;
    fuzz::Require(ReadConfigFile(kWritten, second, store).read && second.bytes == first.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const std::string chipName = input.Text(1, "QX62");
    ReadWriteRead<ConfigRecord>(input.Content(), chipName);
    ReadWriteRead<CompactConfigRecord>(input.Content(), chipName);
    return 0;
}
