// SPDX-License-Identifier: Apache-2.0
// Setting up one run of lorvane-cli.
#include "cli/CliSession.h"

#include "core/discovery/DeviceTree.h"
#include "core/form/ControlIds.h"
#include "core/form/Messages.h"
#include "platform/PortLibraryFile.h"

namespace lorvane::cli {

std::unique_ptr<CliSession> CliSession::Open(const CliRequest& request, std::string& error) {
    std::unique_ptr<platform::Backend> backend = platform::CreateBackend(request.backend, error);
    if (!backend)
        return nullptr;
    std::unique_ptr<PortLibrary> library = backend->Host().LoadPortLibrary(error);
    if (!library) {
        // On the real system the maker's library is missing: say where it goes and how to try
        // the program on the bench instead.
        if (backend->Bench() == nullptr) {
            // Appended piece by piece: GCC 12's release build misreports a chain of string
            // additions.
            error += '\n';
            error += MessageText(MessageId::LibraryMissingHelp,
                                 {std::string(platform::kPortLibraryName)});
            error += '\n';
            error += MessageText(MessageId::LibraryTrySimulate);
        }
        return nullptr;
    }
    return std::unique_ptr<CliSession>(
        new CliSession(request, std::move(backend), std::move(library)));
}

CliSession::CliSession(const CliRequest& request, std::unique_ptr<platform::Backend> backend,
                       std::unique_ptr<PortLibrary> library)
    : backend_(std::move(backend)),
      library_(std::move(library)),
      outputFile_(backend_->Host().Files()),
      files_(
          request.command == Command::Save || request.command == Command::Backup
              ? std::optional(request.saveFile)
              : std::nullopt,
          request.force,
          request.command == Command::Restore ? std::optional(request.saveFile) : request.fromFile),
      // Restore's question whether to replace the chip's configuration: the command is the
      // answer.
      questions_(request.install || request.command == Command::Restore),
      driverSystem_(backend_->Host().Drivers()) {
    platform::HostSystem& host = backend_->Host();
    core_ = std::make_unique<MainDialogCore>(
        MainDialogServices{form_, treeView_, backend_->Candidates(), backend_->Ports(), *library_,
                           host.Log(), host.Waits(), files_, driverSystem_, questions_, outputFile_,
                           backend_->DriverPackageRoot()});
    if (const std::optional<std::filesystem::path> file =
            platform::HistoryFile::UserHistoryFile()) {
        history_.emplace(*file);
        core_->KeepWritesIn(*history_, "lorvane-cli");
    }
}

std::size_t CliSession::RebuildTree() {
    core_->tree.RefreshDeviceTree();
    return treeView_.Children(treeView_.UsbRoot()).size();
}

bool CliSession::SelectTarget(const DeviceTarget& target, std::size_t deviceCount,
                              std::string& error) {
    if (deviceCount == 0) {
        error = MessageText(MessageId::CliNoDeviceFound);
        return false;
    }
    std::size_t device = deviceCount - 1;
    if (target.deviceIndex) {
        if (*target.deviceIndex >= deviceCount) {
            error = MessageText(MessageId::CliNoSuchDevice,
                                {std::to_string(*target.deviceIndex), std::to_string(deviceCount),
                                 std::to_string(deviceCount - 1)});
            return false;
        }
        device = *target.deviceIndex;
    }
    if (target.portName) {
        const DeviceTable& devices = core_->tree.Devices();
        std::optional<std::size_t> owner;
        for (std::size_t d = 0; d < deviceCount && !owner; ++d) {
            if (devices[d].OwnsPort(*target.portName))
                owner = d;
        }
        if (!owner) {
            error = MessageText(MessageId::CliNoPortOwner, {*target.portName});
            return false;
        }
        device = *owner;
    }
    // The device stays locked until the command ends, so that no other program's command writes
    // the chip between this command's read and its write.
    deviceLock_ = backend_->Ports().LockDevice(core_->tree.Devices()[device]);
    if (!deviceLock_) {
        error = MessageText(MessageId::CliDeviceBusy, {std::to_string(device)});
        return false;
    }
    // The device is read now that it is locked (the rebuild selected one without reading it). A
    // chip type without a configuration layout reads nothing and reports nothing, so the status
    // line is emptied first: no earlier message may stand for this read.
    form_.SetText(ControlIds::kStatusLine, "");
    treeView_.SelectDevice(device);
    selectionRead_ = core_->tree.OnTreeSelChanged();
    return true;
}

DeviceRecord& CliSession::SelectedDevice() {
    std::uint8_t index = 0;
    core_->tree.GetSelectedDevice(&index);
    return core_->tree.Devices()[index];
}

}  // namespace lorvane::cli
