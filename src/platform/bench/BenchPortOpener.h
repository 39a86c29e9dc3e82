// SPDX-License-Identifier: Apache-2.0
// Opens a bench port: the port file of that name in the device folder whose description lists it,
// read and write, held exclusively so that a port another program holds does not open.
#pragma once

#include <filesystem>
#include <optional>

#include "core/discovery/PortAccess.h"
#include "platform/DeviceLocks.h"
#include "platform/bench/BenchCandidateSource.h"

namespace lorvane::platform {

class BenchPortOpener : public PortOpener {
  public:
    // With `listing`, a port is looked for first in the folder where the last enumeration found
    // it, so that opening every port of an enumeration reads one description a port instead of
    // the whole bench.
    explicit BenchPortOpener(std::filesystem::path bench,
                             const BenchCandidateSource* listing = nullptr);

    // A port name is a plain file name: names with "/" or "." / ".." never open, so a name can
    // never reach a file outside the bench's device folders.
    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    std::optional<PortHolder> HolderOf(std::string_view portName) override;
    // On the device's port files, which every user who can open them shares.
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override;

  private:
    // The folder of the device whose description lists the port now.
    std::optional<std::filesystem::path> FolderListing(std::string_view portName) const;

    std::filesystem::path bench_;
    const BenchCandidateSource* listing_;
    DeviceLocks locks_;
};

}  // namespace lorvane::platform
