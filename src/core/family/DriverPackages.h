// The maker's driver packages as driver generation sees them: which package a chip type code
// takes, the files relied on in each, and the installer that is offered after a generation.
#pragma once

#include <cstdint>
#include <string_view>

namespace lorvane {

struct DriverPackage {
    std::string_view sourceFolder;  // below the package root
    std::string_view installer;     // in the package's top folder
};

inline constexpr std::uint8_t kQx72ChipType = 0x20;

inline constexpr DriverPackage kQx72Package{"QX72SER", "SETUP.EXE"};
inline constexpr DriverPackage kQx75Package{"QX75SER", "SETUP.EXE"};
inline constexpr DriverPackage kMultiPortPackage{"QXMULTI", "QXQUIET.EXE"};

// The single-port INF of QX72SER and of QX75SER.
inline constexpr std::string_view kQx72InfFile = "QX72SER.INF";
inline constexpr std::string_view kQx75InfFile = "QX75SER.INF";

// The multi-port package: the bus driver's INF, the port driver's INF, and the subfolder that
// holds copies of both for the newer Windows versions.
inline constexpr std::string_view kBusInfFile = "QXBUSENUM.INF";
inline constexpr std::string_view kPortInfFile = "QXVPORT.inf";
inline constexpr std::string_view kMultiPortSubfolder = "WIN 10&11&2016&2019";

// 0x20 takes QX72SER, 0xE1 QXMULTI, every other code QX75SER.
const DriverPackage& PackageFor(std::uint8_t chipType);

}  // namespace lorvane
