// SPDX-License-Identifier: Apache-2.0
// In-process figures of the profile engine and the .cfg format: a value, a section, a .cfg load and
// a .cfg save over files from a few kilobytes to 10 MB, each beside the floor of one read of the
// same file (or one atomic replacement of a file of the same size).
#include <benchmark/benchmark.h>

#include <string>

#include "core/driver/InfSections.h"
#include "core/family/DefaultConfig.h"
#include "core/profile/ConfigFile.h"
#include "core/profile/ProfileFile.h"
#include "platform/RealFiles.h"
#include "support/Figure.h"
#include "support/FigureFiles.h"

namespace lorvane::benchmarks {
namespace {

constexpr std::string_view kWantedSection = "Wanted";
// The full-layout chip type whose factory defaults fill the saved record.
constexpr std::uint8_t kFullChipType = 0x60;

// A file of about `bytes`: a large filler section, then the section and key a lookup wants, so a
// lookup passes over the whole file.
std::filesystem::path LargeProfile(const ScratchFolder& folder, std::size_t bytes) {
    const std::filesystem::path file = folder.Path() / "large.ini";
    WriteWholeFile(file, FillerSection("Filler", bytes) + "[Wanted]\r\nKey=value\r\n");
    return file;
}

std::string FloorName(std::string_view floor, const benchmark::State& state) {
    return std::string(floor) + "/" + std::to_string(state.range(0));
}

void Floor_ReadFileOnce(benchmark::State& state) {
    const ScratchFolder folder;
    const std::filesystem::path file = LargeProfile(folder, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileOnce(file));
}

void ProfileReadString(benchmark::State& state) {
    const ScratchFolder folder;
    const ProfileFile profile(LargeProfile(folder, state.range(0)), platform::RealFiles(),
                              kInfFileLimit);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.ReadString(kWantedSection, "Key", 64));
    CompareWithFloor(state, FloorName("Floor_ReadFileOnce", state));
}

void ProfileReadSection(benchmark::State& state) {
    const ScratchFolder folder;
    const ProfileFile profile(LargeProfile(folder, state.range(0)), platform::RealFiles(),
                              kInfFileLimit);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.ReadSection("Filler"));
    CompareWithFloor(state, FloorName("Floor_ReadFileOnce", state));
}

void Floor_ReplaceFileOnce(benchmark::State& state) {
    const ScratchFolder folder;
    const std::filesystem::path file = LargeProfile(folder, state.range(0));
    const std::string content = ReadFileOnce(file);
    for (auto _ : state)
        ReplaceFileOnce(file, content);
}

void ProfileWriteString(benchmark::State& state) {
    const ScratchFolder folder;
    ProfileFile profile(LargeProfile(folder, state.range(0)), platform::RealFiles(), kInfFileLimit);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.WriteString(kWantedSection, "Key", "other"));
    CompareWithFloor(state, FloorName("Floor_ReplaceFileOnce", state));
}

// A .cfg as a user may keep it: the MODULE section after a large section of notes.
std::filesystem::path LargeConfigFile(const ScratchFolder& folder, std::size_t bytes) {
    const std::filesystem::path file = folder.Path() / "large.cfg";
    WriteWholeFile(file, FillerSection("Notes", bytes) +
                             "[MODULE]\r\nChipType=QX62\r\nVid=5E2B\r\nPid=6B26\r\nBCD=0100\r\n"
                             "Power=100\r\nAttributes=80\r\nCFG=7\r\nSN=6C41300476\r\n"
                             "PROD=USB Dual Serial\r\nMAU=ZOQ\r\n");
    return file;
}

void ConfigFileRead(benchmark::State& state) {
    const ScratchFolder folder;
    const std::filesystem::path file = LargeConfigFile(folder, state.range(0));
    ConfigRecord record;
    for (auto _ : state) {
        ReadConfigFile(file, record, platform::RealFiles());
        benchmark::DoNotOptimize(record);
    }
    CompareWithFloor(state, FloorName("Floor_ReadFileOnce", state));
}

void Floor_ReplaceSmallFile(benchmark::State& state) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "small.cfg";
    const std::string content(200, 'x');
    for (auto _ : state)
        ReplaceFileOnce(file, content);
}

void ConfigFileWrite(benchmark::State& state) {
    const ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "saved.cfg";
    ConfigRecord record;
    BuildDefaultConfig(kFullChipType, record);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteConfigFile(file, "QX62", record, platform::RealFiles()));
    CompareWithFloor(state, "Floor_ReplaceSmallFile");
}

constexpr long kKilobyte = 1024;
constexpr long kMegabyte = 1024 * kKilobyte;

void FileSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(4 * kKilobyte)
        ->Arg(kMegabyte / 2)
        ->Arg(kMegabyte)
        ->Arg(10 * kMegabyte)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(Floor_ReadFileOnce)->Apply(FileSizes);
BENCHMARK(ProfileReadString)->Apply(FileSizes);
BENCHMARK(ProfileReadSection)->Apply(FileSizes);
BENCHMARK(Floor_ReplaceFileOnce)->Apply(FileSizes);
BENCHMARK(ProfileWriteString)->Apply(FileSizes);
// The larger size stays within the 1 MB that a .cfg may have.
BENCHMARK(ConfigFileRead)->Arg(4 * kKilobyte)->Arg(kMegabyte / 2)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReplaceSmallFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ConfigFileWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lorvane::benchmarks
