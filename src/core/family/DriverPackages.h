// SPDX-License-Identifier: Apache-2.0
// The maker's driver packages as driver generation sees them: the folder of each package, its
// installer, the INF files relied on in it and how they are rewritten. Which package a chip type
// code takes is a column of the family table (ChipFamily.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lorvane {

// The manufacturer's model sections of an INF file, one for each Windows platform variant. The
// multi-port INF files hold the first three only (no Itanium section).
inline constexpr std::array<std::string_view, 4> kManufacturerSections{
    "ZoqSemi", "ZoqSemi.NT", "ZoqSemi.NTamd64", "ZoqSemi.NTia64"};
inline constexpr std::size_t kMultiPortManufacturerSectionCount = 3;

enum class InfRewrite {
    // One INF whose model sections gain a line for each hardware ID of the chip.
    SinglePort,
    // A bus driver's INF and a port driver's INF, for a chip with eight child ports.
    MultiPort,
};

struct DriverPackage {
    std::string_view sourceFolder;  // below the package root
    std::string_view installer;     // in the package's top folder
    InfRewrite infRewrite;
    // Single-port packages only: the INF file, and the install section that the model lines name
    // in each of kManufacturerSections, in that order.
    std::string_view singlePortInf{};
    std::array<std::string_view, kManufacturerSections.size()> installSections{};
};

inline constexpr DriverPackage kQx72Package{
    .sourceFolder = "QX72SER",
    .installer = "SETUP.EXE",
    .infRewrite = InfRewrite::SinglePort,
    .singlePortInf = "QX72SER.INF",
    .installSections = {"QX75SER_Install", "QX75SER_Install.NT", "QX75SER_Inst.NTamd64",
                        "QX75SER_Inst.NTia64"},
};
inline constexpr DriverPackage kQx75Package{
    .sourceFolder = "QX75SER",
    .installer = "SETUP.EXE",
    .infRewrite = InfRewrite::SinglePort,
    .singlePortInf = "QX75SER.INF",
    .installSections = {"QX75SER_Inst", "QX75SER_Inst", "QX75SER_Inst", "QX75SER_Inst"},
};
inline constexpr DriverPackage kMultiPortPackage{
    .sourceFolder = "QXMULTI",
    .installer = "QXQUIET.EXE",
    .infRewrite = InfRewrite::MultiPort,
};

// The multi-port package: the bus driver's INF, the port driver's INF, and the subfolder that
// holds copies of both for the newer Windows versions.
inline constexpr std::string_view kBusInfFile = "QXBUSENUM.INF";
inline constexpr std::string_view kPortInfFile = "QXVPORT.inf";
inline constexpr std::string_view kMultiPortSubfolder = "WIN 10&11&2016&2019";

// The most bytes a driver package may hold, all its files together: the maker's packages are a
// few megabytes, and a copy that reaches this size is given up and removed.
inline constexpr std::uintmax_t kPackageByteLimit = std::uintmax_t{256} * 1024 * 1024;

}  // namespace lorvane
