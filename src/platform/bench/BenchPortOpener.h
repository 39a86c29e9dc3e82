// SPDX-License-Identifier: Apache-2.0
// Opens a bench port: the port file of that name in the device folder whose description lists it,
// read and write, held exclusively so that a port another program holds does not open.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    // never reach a file outside the bench's device folders. A port of a device this thread holds
    // locked opens in the folder the lock found it in (the file the lock holds), without looking at
    // the description again.
    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;
    std::optional<PortHolder> HolderOf(std::string_view portName) override;
    // On the device's port files, which every user who can open them shares.
    std::unique_ptr<DeviceLock> LockDevice(const DeviceRecord& device) override;

  private:
    class CheckedLock;
    // A port of a held device lock and the port file the lock holds.
    struct LockedPort {
        const CheckedLock* lock;
        std::thread::id thread;
        std::string name;
        std::filesystem::path file;
    };

    // The folder of the device whose description lists the port now. `unchanged`, when given, is
    // a description of the listing already found unchanged by this caller (its file name; empty
    // for none): a port listed in it needs no other look, and a description found unchanged here
    // is kept there.
    std::optional<std::filesystem::path> FolderListing(
        std::string_view portName, std::filesystem::path::string_type* unchanged = nullptr) const;
    // The port file of a device lock this thread holds on the port; empty when it holds none.
    std::optional<std::filesystem::path> LockedFileOf(std::string_view portName);
    void Forget(const CheckedLock* lock);

    std::filesystem::path bench_;
    const BenchCandidateSource* listing_;
    DeviceLocks locks_;
    std::mutex lockedPortsMutex_;
    std::vector<LockedPort> lockedPorts_;
};

}  // namespace lorvane::platform
