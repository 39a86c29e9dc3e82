// SPDX-License-Identifier: Apache-2.0
// The bench on Windows through the program's own path: the backend chosen for a bench folder, the
// simulator ZQPORT.dll loaded by its full path with LoadLibrary and GetProcAddress, the core's
// discovery and configuration access over it, port files held without sharing, and hot-plug by the
// folder watch.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/discovery/DeviceDiscovery.h"
#include "platform/Backend.h"
#include "platform/PortLibraryFile.h"
#include "platform/ProgramFolder.h"
#include "platform/windows/WindowsPortLibrary.h"
#include "support/FakeServices.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

class WindowsBench : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string failure;
        backend = platform::CreateBackend(
            {platform::BackendKind::SimulatedBench, folder / "bench", {}, {}}, failure);
        ASSERT_NE(backend, nullptr) << failure;
        library = backend->Host().LoadPortLibrary(failure);
        ASSERT_NE(library, nullptr) << failure;
    }

    TempFolder folder;
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<PortLibrary> library;
};

// A build of the simulator: the one the bench's programs load, and on 32-bit Windows the same
// built __cdecl, as a maker's DLL may be; the program's calls must work with either.
struct SimulatorBuild {
    const char* name;
    const char* file;  // null: the bench's own
};

void PrintTo(const SimulatorBuild& build, std::ostream* out) {
    *out << build.name;
}

std::vector<SimulatorBuild> SimulatorBuilds() {
    std::vector<SimulatorBuild> builds = {{"stdcall", nullptr}};
#ifdef LORVANE_CDECL_ZQPORT
    builds.push_back({"cdecl", LORVANE_CDECL_ZQPORT});
#endif
    return builds;
}

class WindowsBenchLibrary : public WindowsBench,
                            public ::testing::WithParamInterface<SimulatorBuild> {
  protected:
    void SetUp() override {
        WindowsBench::SetUp();
        if (HasFatalFailure() || GetParam().file == nullptr)
            return;
        platform::PortLibraryLoad load = platform::LoadWindowsPortLibrary(GetParam().file);
        ASSERT_NE(load.library, nullptr) << load.failure;
        library = std::move(load.library);
    }
};

INSTANTIATE_TEST_SUITE_P(Simulators, WindowsBenchLibrary, ::testing::ValuesIn(SimulatorBuilds()),
                         [](const auto& build) { return std::string(build.param.name); });

TEST_P(WindowsBenchLibrary, IdentifiesTheTemplateChipsThroughTheSimulatorDll) {
    testing::RecordingDebugLog log;
    DeviceDiscovery discovery(backend->Candidates(), backend->Ports(), *library, log);
    // The template's twelve devices, the customer's two-port chip as two (its ports are admitted
    // by their service name alone).
    ASSERT_EQ(discovery.EnumerateDevices(), 12u);
    const DeviceRecord& dual = discovery.Devices()[5];
    EXPECT_EQ(dual.chip.ChipType(), 0x60);
    EXPECT_EQ(dual.chip.ChipName(), "QX62");
    ASSERT_EQ(dual.portCount, 2u);
    EXPECT_EQ(dual.ports[1].friendlyName.View(), "USB Dual Serial (ttyUSB6)");
    EXPECT_EQ(discovery.Devices()[8].chip.ChipType(), 0xE1);
    EXPECT_EQ(discovery.Devices()[8].portCount, 8u);
    EXPECT_EQ(discovery.Devices()[9].chip.ConfigSupported(), 0u);
    EXPECT_EQ(log.lines.size(), 12u);
}

TEST_P(WindowsBenchLibrary, ReadsAndWritesOnlyInConfigurationModeWithTheLayoutsSize) {
    PortOpener& ports = backend->Ports();
    const PortHandle handle = ports.OpenPort("ttyUSB3");  // QX76, the full layout
    ASSERT_NE(handle, kInvalidPortHandle);
    std::uint8_t record[120] = {};
    std::uint32_t length = sizeof(record);
    EXPECT_EQ(library->ZQPORT_ReadDevConfig(handle, length, record), 0);
    library->ZQPORT_EnterConfigMode(handle);
    length = 64;
    EXPECT_EQ(library->ZQPORT_ReadDevConfig(handle, length, record), 0);
    length = sizeof(record);
    ASSERT_NE(library->ZQPORT_ReadDevConfig(handle, length, record), 0);
    record[10] ^= 0xFF;
    ASSERT_NE(library->ZQPORT_WriteDevConfig(handle, sizeof(record), record), 0);
    std::uint8_t again[120] = {};
    ASSERT_NE(library->ZQPORT_ReadDevConfig(handle, length, again), 0);
    EXPECT_EQ(std::string(again, again + 120), std::string(record, record + 120));
    library->ZQPORT_ExitConfigMode(handle);
    EXPECT_EQ(library->ZQPORT_ReadDevConfig(handle, length, again), 0);
    ports.ClosePort(handle);
}

TEST_F(WindowsBench, APortFileOpensOnceAtATime) {
    PortOpener& ports = backend->Ports();
    const PortHandle first = ports.OpenPort("ttyUSB0");
    ASSERT_NE(first, kInvalidPortHandle);
    EXPECT_EQ(ports.OpenPort("ttyUSB0"), kInvalidPortHandle);
    ports.ClosePort(first);
    const PortHandle again = ports.OpenPort("ttyUSB0");
    EXPECT_NE(again, kInvalidPortHandle);
    ports.ClosePort(again);
    for (const char* outside : {"..\\ttyUSB0", "C:\\Windows\\win.ini", "ttyUSB99", ""})
        EXPECT_EQ(ports.OpenPort(outside), kInvalidPortHandle) << outside;
}

TEST_F(WindowsBench, PluggingAndUnpluggingADeviceFolderAreArrivalAndRemoval) {
    const std::unique_ptr<platform::HotplugMonitor> monitor = backend->CreateHotplugMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->TakeEvents().empty());
    platform::BenchControl* bench = backend->Bench();
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(bench->Unplug("06-qx62"));
    auto events = monitor->TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceRemoveComplete);
    EXPECT_NE(events[0].broadcast.interfaceName.find("VID_5E2B"), std::string::npos);
    ASSERT_TRUE(bench->Plug("06-qx62"));
    events = monitor->TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, kDeviceArrival);
}

TEST(WindowsPortLibrary, AMissingLibraryOrFunctionIsAFailure) {
    TempFolder folder;
    auto missing = platform::LoadWindowsPortLibrary(folder / platform::kPortLibraryName);
    EXPECT_EQ(missing.library, nullptr);
    EXPECT_FALSE(missing.failure.empty());
    // A DLL of the system that has none of the seven functions.
    std::wstring system(MAX_PATH, L'\0');
    system.resize(GetSystemDirectoryW(system.data(), MAX_PATH));
    auto foreign = platform::LoadWindowsPortLibrary(fs::path(system) / "kernel32.dll");
    EXPECT_EQ(foreign.library, nullptr);
    EXPECT_EQ(foreign.failure, "missing function ZQPORT_GetChipProperty");
}

// Anyone may put a DLL into the current folder or a folder on PATH; an elevated program must not
// load it. The maker's DLL by name comes from the program's folder only, and this test program's
// folder holds none.
TEST(WindowsPortLibrary, ByNameLoadsNeitherFromTheCurrentFolderNorFromPath) {
    TempFolder folder;
    const fs::path planted = folder / platform::kPortLibraryName;
    fs::copy_file(platform::SimulatedPortLibraryFile(), planted);
    ASSERT_FALSE(fs::exists(*platform::RunningProgramFolder() / platform::kPortLibraryName));
    const fs::path before = fs::current_path();
    std::wstring path(32767, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), 32767));
    fs::current_path(folder.Path());
    SetEnvironmentVariableW(L"PATH", (folder.Path().wstring() + L";" + path).c_str());

    auto load = platform::LoadWindowsPortLibrary(platform::kPortLibraryName);
    fs::current_path(before);
    SetEnvironmentVariableW(L"PATH", path.c_str());
    EXPECT_EQ(load.library, nullptr);
    EXPECT_EQ(load.failure, "LoadLibrary failed with error 126");  // ERROR_MOD_NOT_FOUND
    // The same file by its full path loads.
    EXPECT_NE(platform::LoadWindowsPortLibrary(planted).library, nullptr);
}

TEST(WindowsPortLibrary, FindsTheDecoratedNamesOfA32BitLibrary) {
#ifndef LORVANE_DECORATED_ZQPORT
    GTEST_SKIP() << "64-bit Windows has one calling convention and no decorated names";
#else
    const fs::path decorated = LORVANE_DECORATED_ZQPORT;
    const HMODULE module = LoadLibraryW(decorated.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetProcAddress(module, "ZQPORT_EnterConfigMode"), nullptr);
    EXPECT_NE(GetProcAddress(module, "ZQPORT_EnterConfigMode@4"), nullptr);
    FreeLibrary(module);
    const auto load = platform::LoadWindowsPortLibrary(decorated);
    EXPECT_NE(load.library, nullptr) << load.failure;
#endif
}

}  // namespace
}  // namespace lorvane
