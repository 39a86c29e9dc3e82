// SPDX-License-Identifier: Apache-2.0
// RewriteSinglePortInf: the single-port package's INF made to install for the form's VID and PID.
// ControlFlags and the four model sections gain one line for each hardware ID of the chip type,
// Strings gains the device description just before its last line; nothing is removed.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/driver/InfRewriting.h"
#include "core/driver/InfSections.h"
#include "core/family/ChipFamily.h"
#include "core/text/PathText.h"

namespace lorvane {

namespace {

constexpr std::string_view kControlFlagsSection = "ControlFlags";
constexpr char kKeyEnd = '=';

// Model line: %<chip name>SER.DeviceDesc%=<install section>, <hardware ID>
// Strings line: <chip name>SER.DeviceDesc = "USB-SERIAL"
constexpr std::string_view kDeviceDescKeySuffix = "SER.DeviceDesc";
constexpr std::string_view kDeviceDescValue = " = \"USB-SERIAL\"";

// USB\VID_<vid>&PID_<pid>, followed by &MI_nn for chips with several interfaces.
std::vector<std::string> HardwareIds(const ChipFamily& family, const IdTexts& ids) {
    std::vector<std::string> hardwareIds;
    for (std::string_view suffix : family.interfaceSuffixes) {
        hardwareIds.push_back("USB\\VID_" + ids.vid + "&PID_" + ids.pid + std::string(suffix));
    }
    return hardwareIds;
}

std::string ModelLine(std::string_view chipName, std::string_view installSection,
                      const std::string& hardwareId) {
    // Built by appending: GCC 12 misreports chained temporaries here (-Wrestrict).
    std::string line = "%";
    line.append(chipName).append(kDeviceDescKeySuffix).append("%=");
    line.append(installSection).append(", ").append(hardwareId);
    return line;
}

// ControlFlags: its last line key=value is the template; each hardware ID gets a line made of the
// template's key part, up to and including the first "=", and the ID.
bool AddControlFlags(ProfileText& inf, const std::vector<std::string>& hardwareIds) {
    std::vector<std::string> lines = inf.SectionLines(kControlFlagsSection);
    if (lines.empty())
        return false;
    const std::size_t keyEnd = lines.back().find(kKeyEnd);
    if (keyEnd == std::string::npos)
        return false;
    const std::string keyPart = lines.back().substr(0, keyEnd + 1);
    for (const std::string& hardwareId : hardwareIds) {
        lines.push_back(keyPart + hardwareId);
    }
    inf.SetSectionLines(kControlFlagsSection, lines);
    return true;
}

}  // namespace

bool RewriteSinglePortInfText(ProfileText& inf, std::uint8_t chipType, std::string_view chipName,
                              const IdTexts& ids) {
    if (!IsSafeChipName(chipName) || !AreSafeIdTexts(ids))
        return false;
    const ChipFamily& family = FamilyOf(chipType);
    const DriverPackage& package = family.package;
    if (package.infRewrite != InfRewrite::SinglePort)
        return false;
    const std::vector<std::string> hardwareIds = HardwareIds(family, ids);
    if (!AddControlFlags(inf, hardwareIds))
        return false;
    for (std::size_t i = 0; i < kManufacturerSections.size(); ++i) {
        std::vector<std::string> modelLines;
        for (const std::string& hardwareId : hardwareIds) {
            modelLines.push_back(ModelLine(chipName, package.installSections[i], hardwareId));
        }
        AppendToSection(inf, kManufacturerSections[i], modelLines);
    }
    InsertBeforeLastLine(
        inf, kStringsSection,
        std::string(chipName) + std::string(kDeviceDescKeySuffix) + std::string(kDeviceDescValue));
    return true;
}

// The INF is read from the maker's package once, rewritten in memory and written once into the
// package being built.
bool DriverGenerator::RewriteSinglePortInf(std::uint8_t chipType, std::string_view chipName) {
    const IdTexts ids = ReadIdTexts(form_);
    const DriverPackage& package = FamilyOf(chipType).package;
    if (package.infRewrite != InfRewrite::SinglePort || driverFolder_.empty())
        return false;
    std::optional<ProfileText> inf =
        ReadInf(store_, packageRoot_ / package.sourceFolder / package.singlePortInf);
    return inf && RewriteSinglePortInfText(*inf, chipType, chipName, ids) &&
           store_.WriteNewFile(PathFromUtf8(driverFolder_) / package.singlePortInf, inf->Content());
}

}  // namespace lorvane
