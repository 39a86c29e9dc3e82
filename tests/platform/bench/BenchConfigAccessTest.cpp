// SPDX-License-Identifier: Apache-2.0
// The core's configuration access over the template bench and libzqport.so. The simulated chips
// keep their own table of what each chip type accepts, so a chip family row of the core with the
// wrong layout or function pair makes a read or write here fail.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

#include "LinkedZqport.h"
#include "TemporaryBench.h"
#include "core/commands/ConfigAccess.h"
#include "core/discovery/DeviceDiscovery.h"
#include "core/family/ChipFamily.h"
#include "platform/bench/BenchCandidateSource.h"
#include "platform/bench/BenchPortOpener.h"
#include "support/FakeServices.h"

namespace lorvane {
namespace {

class BenchConfigAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bench.Prepared());
        deviceCount = discovery.EnumerateDevices();
    }

    // A read in the device's layout, then the same record written back and verified.
    template <typename Record>
    void ReadAndWriteBack(DeviceRecord& device) {
        Record record;
        {
            ConfigSession session(port, device);
            ASSERT_TRUE(session.IsOpen());
            ASSERT_TRUE(session.Read(record));
        }
        EXPECT_NE(record, Record{});
        EXPECT_EQ(WriteAndVerifyConfig(port, device, record).outcome,
                  VerifiedWriteOutcome::Verified);
    }

    testing::TemporaryBench bench;
    platform::BenchCandidateSource candidates{bench.Folder()};
    platform::BenchPortOpener ports{bench.Folder()};
    testing::LinkedZqport library;
    testing::RecordingDebugLog log;
    DeviceDiscovery discovery{candidates, ports, library, log};
    PortHandle handle = kInvalidPortHandle;
    ConfigPort port{ports, library, handle};
    std::size_t deviceCount = 0;
};

TEST_F(BenchConfigAccess, EveryConfigurableChipAnswersItsFamilysLayoutThroughItsFamilysPair) {
    int configured = 0;
    for (std::size_t d = 0; d < deviceCount; ++d) {
        DeviceRecord& device = discovery.Devices()[d];
        const std::optional<ConfigLayout> layout = ReadWriteLayout(device.chip.ChipType());
        if (device.chip.ConfigSupported() == 0 || !layout)
            continue;
        SCOPED_TRACE(device.chip.ChipName());
        if (*layout == ConfigLayout::Full)
            ReadAndWriteBack<ConfigRecord>(device);
        else
            ReadAndWriteBack<CompactConfigRecord>(device);
        ++configured;
    }
    // Every chip of the template but the one without configuration support.
    EXPECT_EQ(configured, 11);
}

}  // namespace
}  // namespace lorvane
