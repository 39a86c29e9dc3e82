// SPDX-License-Identifier: Apache-2.0
// RewriteMultiPortInf: the multi-port package made to install for the form's VID and PID. The bus
// INF gains the model 8SC with its install sections and the hardware IDs of its eight child ports;
// the port INF gains those eight child hardware IDs.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/driver/DriverGenerator.h"
#include "core/driver/DriverInputs.h"
#include "core/driver/InfRewriting.h"
#include "core/driver/InfSections.h"
#include "core/family/DriverPackages.h"
#include "core/text/PathText.h"

namespace lorvane {

namespace {

constexpr int kChildPortCount = 8;

// The section after whose lines the new model's install sections are placed.
constexpr std::string_view kExistingRegHwSection = "ZOQ_USB_8SB_inst.NT.RegHW";
// The new model's child hardware IDs, and the section whose one line the header of that section is
// appended to, so that it stands again right after the Addservice line.
constexpr std::string_view kNewRegHwSection = "ZOQ_USB_8SC_inst.NT.RegHW";
constexpr std::string_view kNewRegHwPredecessor = "ZOQ_USB_8SC_inst.NTamd64.Services";

// The install sections of the new model, appended as one line to kExistingRegHwSection; the
// profile engine writes its line breaks as they stand. The last line is the empty header of
// kNewRegHwSection, which is then removed and placed again with its lines.
const std::vector<std::string> kInstallSectionsBlock = {
    "",
    "",
    ";8SC",
    "[ZOQ_USB_8SC_inst.NT]",
    "CopyFiles=ZOQ_USB_8S.CopyFiles.SYS",
    "",
    "[ZOQ_USB_8SC_inst.NT.HW]",
    "AddReg=ZOQ_USB_8SC_inst.NT.RegHW",
    "",
    "[ZOQ_USB_8SC_inst.NT.Services]",
    "Addservice = QXVBUS, 2, QXVBUS_Service",
    "",
    "[ZOQ_USB_8SC_inst.NTamd64]",
    "CopyFiles=ZOQ_USB_8S.CopyFilesA64.SYS",
    "",
    "[ZOQ_USB_8SC_inst.NTamd64.HW]",
    "AddReg=ZOQ_USB_8SC_inst.NT.RegHW",
    "",
    "[ZOQ_USB_8SC_inst.NTamd64.Services]",
    "Addservice = QXVBUS_A64, 2, QXVBUS_ServiceA64",
    "",
    "[ZOQ_USB_8SC_inst.NT.RegHW]",
};

constexpr std::string_view kBusStringLine = "ZOQ_USB_8SC  = \"ZOQ USB=>Multi-SERIAL\"";

std::span<const std::string_view> MultiPortManufacturerSections() {
    return std::span(kManufacturerSections).first(kMultiPortManufacturerSectionCount);
}

// %ZOQ_USB_8SC%=ZOQ_USB_8SC_inst, USB\VID_<vid>&PID_<pid>
std::string BusModelLine(const IdTexts& ids) {
    return "%ZOQ_USB_8SC%=ZOQ_USB_8SC_inst, USB\\VID_" + ids.vid + "&PID_" + ids.pid;
}

// QXVBUS\USB<pid>_COM_0<port>
std::string ChildHardwareId(const IdTexts& ids, int port) {
    return "QXVBUS\\USB" + ids.pid + "_COM_0" + std::to_string(port);
}

// HKR,Child000<7 - port>,HardwareID,,<child hardware ID>, port 0 first.
std::vector<std::string> ChildLines(const IdTexts& ids) {
    std::vector<std::string> lines;
    for (int port = 0; port < kChildPortCount; ++port) {
        lines.push_back("HKR,Child000" + std::to_string(kChildPortCount - 1 - port) +
                        ",HardwareID,," + ChildHardwareId(ids, port));
    }
    return lines;
}

// %ZOQVCOM_USB_8S_<port>%=ZOQVCOM_USB_8S_Inst, <child hardware ID>, ports 0 to 7.
std::vector<std::string> PortModelLines(const IdTexts& ids) {
    std::vector<std::string> lines;
    for (int port = 0; port < kChildPortCount; ++port) {
        lines.push_back("%ZOQVCOM_USB_8S_" + std::to_string(port) + "%=ZOQVCOM_USB_8S_Inst, " +
                        ChildHardwareId(ids, port));
    }
    return lines;
}

}  // namespace

bool RewriteBusInfText(ProfileText& bus, const IdTexts& ids) {
    if (!AreSafeIdTexts(ids))
        return false;
    for (std::string_view section : MultiPortManufacturerSections())
        AppendToSection(bus, section, {BusModelLine(ids)});
    AppendToSection(bus, kExistingRegHwSection, {JoinLines(kInstallSectionsBlock)});
    bus.RemoveSection(kNewRegHwSection);
    const std::string lineBreak(kLineBreak);
    const std::string header =
        lineBreak + lineBreak + "[" + std::string(kNewRegHwSection) + "]" + lineBreak;
    if (!AppendToLastLine(bus, kNewRegHwPredecessor, header))
        return false;
    bus.SetSectionLines(kNewRegHwSection, ChildLines(ids));
    InsertBeforeLastLine(bus, kStringsSection, std::string(kBusStringLine));
    return true;
}

bool RewritePortInfText(ProfileText& port, const IdTexts& ids) {
    if (!AreSafeIdTexts(ids))
        return false;
    const std::string portModelText = JoinLines(PortModelLines(ids));
    for (std::string_view section : MultiPortManufacturerSections())
        AppendToSection(port, section, {portModelText});
    return true;
}

// Each INF is read from the maker's package once, rewritten in memory, and written into the
// package being built, in its top folder and in place of the subfolder's copy: the bus INF first,
// then the port INF, so that only one of them is in memory at a time.
bool DriverGenerator::RewriteMultiPortInf() {
    const IdTexts ids = ReadIdTexts(form_);
    if (driverFolder_.empty())
        return false;
    const std::filesystem::path source = packageRoot_ / kMultiPortPackage.sourceFolder;
    const std::filesystem::path folder = PathFromUtf8(driverFolder_);
    const struct {
        std::string_view file;
        bool (*rewrite)(ProfileText&, const IdTexts&);
    } infs[] = {{kBusInfFile, RewriteBusInfText}, {kPortInfFile, RewritePortInfText}};
    for (const auto& [file, rewrite] : infs) {
        std::optional<ProfileText> inf = ReadInf(store_, source / file);
        if (!inf || !rewrite(*inf, ids) || !store_.WriteNewFile(folder / file, inf->Content()) ||
            !store_.WriteNewFile(folder / kMultiPortSubfolder / file, inf->Content()))
            return false;
    }
    return true;
}

}  // namespace lorvane
