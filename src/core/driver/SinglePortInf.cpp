// RewriteSinglePortInf: the single-port package's INF made to install for the form's VID and PID.
// ControlFlags and the four model sections gain one line for each hardware ID of the chip type,
// Strings gains the device description just before its last line; nothing is removed.
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/driver/InfSections.h"
#include "core/family/DriverPackages.h"

namespace lorvane {

namespace {

constexpr std::string_view kControlFlagsSection = "ControlFlags";
constexpr char kKeyEnd = '=';

// Chips with several interfaces get one hardware ID for each serial interface.
constexpr std::string_view kSingleInterface[] = {""};
constexpr std::string_view kTwoInterfaces[] = {"&MI_00", "&MI_02"};
constexpr std::string_view kFourInterfaces[] = {"&MI_00", "&MI_02", "&MI_04", "&MI_06"};

struct InterfaceRule {
    std::uint8_t chipType;
    std::span<const std::string_view> suffixes;
};

constexpr InterfaceRule kInterfaceRules[] = {
    {0x60, kTwoInterfaces}, {0xA0, kTwoInterfaces},  {0xA1, kTwoInterfaces},
    {0xA2, kTwoInterfaces}, {0xD0, kFourInterfaces}, {0xD1, kFourInterfaces},
};

// The model sections in the order they are rewritten, with the install section that the QX72
// package's model lines name in each; all other packages name kQx75InstallSection everywhere.
struct ModelSection {
    std::string_view name;
    std::string_view qx72InstallSection;
};

constexpr ModelSection kModelSections[] = {
    {kManufacturerSections[0], "QX75SER_Install"},
    {kManufacturerSections[1], "QX75SER_Install.NT"},
    {kManufacturerSections[2], "QX75SER_Inst.NTamd64"},
    {kManufacturerSections[3], "QX75SER_Inst.NTia64"},
};
constexpr std::string_view kQx75InstallSection = "QX75SER_Inst";

// Model line: %<chip name>SER.DeviceDesc%=<install section>, <hardware ID>
// Strings line: <chip name>SER.DeviceDesc = "USB-SERIAL"
constexpr std::string_view kDeviceDescKeySuffix = "SER.DeviceDesc";
constexpr std::string_view kDeviceDescValue = " = \"USB-SERIAL\"";

std::span<const std::string_view> InterfaceSuffixes(std::uint8_t chipType) {
    for (const InterfaceRule& rule : kInterfaceRules) {
        if (rule.chipType == chipType)
            return rule.suffixes;
    }
    return kSingleInterface;
}

// USB\VID_<vid>&PID_<pid>, followed by &MI_nn for chips with several interfaces.
std::vector<std::string> HardwareIds(std::uint8_t chipType, const IdTexts& ids) {
    std::vector<std::string> hardwareIds;
    for (std::string_view suffix : InterfaceSuffixes(chipType)) {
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
bool AddControlFlags(ProfileFile& inf, const std::vector<std::string>& hardwareIds) {
    std::vector<std::string> lines = inf.ReadSection(kControlFlagsSection);
    if (lines.empty())
        return false;
    const std::size_t keyEnd = lines.back().find(kKeyEnd);
    if (keyEnd == std::string::npos)
        return false;
    const std::string keyPart = lines.back().substr(0, keyEnd + 1);
    for (const std::string& hardwareId : hardwareIds) {
        lines.push_back(keyPart + hardwareId);
    }
    return inf.WriteSection(kControlFlagsSection, lines);
}

}  // namespace

bool DriverGenerator::RewriteSinglePortInf(std::uint8_t chipType, std::string_view chipName) {
    const IdTexts ids = ReadIdTexts(form_);
    if (!IsSafeChipName(chipName) || !AreSafeIdTexts(ids))
        return false;
    const std::string_view infFile = chipType == kQx72ChipType ? kQx72InfFile : kQx75InfFile;
    ProfileFile inf(std::filesystem::path(driverFolder_) / infFile, store_);
    if (!inf.Exists())
        return false;

    const std::vector<std::string> hardwareIds = HardwareIds(chipType, ids);
    if (!AddControlFlags(inf, hardwareIds))
        return false;
    for (const ModelSection& section : kModelSections) {
        const std::string_view installSection =
            chipType == kQx72ChipType ? section.qx72InstallSection : kQx75InstallSection;
        std::vector<std::string> modelLines;
        for (const std::string& hardwareId : hardwareIds) {
            modelLines.push_back(ModelLine(chipName, installSection, hardwareId));
        }
        if (!AppendToSection(inf, section.name, modelLines))
            return false;
    }
    return InsertBeforeLastLine(
        inf, kStringsSection,
        std::string(chipName) + std::string(kDeviceDescKeySuffix) + std::string(kDeviceDescValue));
}

}  // namespace lorvane
