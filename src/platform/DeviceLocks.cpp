// SPDX-License-Identifier: Apache-2.0
// Device locks over the port-file locks of ExclusiveFile.h (see DeviceLocks.h).
#include "platform/DeviceLocks.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/ExclusiveFile.h"

namespace lorvane::platform {

namespace {

// Longer than one command of another program takes on a chip (a read and a verified write are
// well under a second); a command that waits longer fails with the busy message.
constexpr std::chrono::milliseconds kDeviceLockWait{5000};
constexpr std::chrono::milliseconds kDeviceLockPoll{10};

void ReleaseAll(const std::vector<PortHandle>& handles) {
    for (const PortHandle handle : handles)
        ReleasePortLock(handle);
}

}  // namespace

class DeviceLocks::Held : public DeviceLock {
  public:
    Held(DeviceLocks& owner, Key key) : owner_(owner), key_(std::move(key)) {}
    ~Held() override { owner_.Release(key_); }

  private:
    DeviceLocks& owner_;
    Key key_;
};

std::unique_ptr<DeviceLock> DeviceLocks::Lock(std::string_view deviceInstanceId,
                                              const std::vector<std::filesystem::path>& portFiles) {
    Key key{std::this_thread::get_id(), std::string(deviceInstanceId)};
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (const auto found = held_.find(key); found != held_.end()) {
            ++found->second.holders;
            return std::make_unique<Held>(*this, std::move(key));
        }
    }
    // Outside the mutex: a wait for another program must not hold up this program's other
    // devices. The port files are taken one at a time in one order, the same in every program (by
    // name), and a program waits for a file holding only files before it: two programs after one
    // device never each hold a part the other waits for until both give up.
    std::vector<std::filesystem::path> ordered = portFiles;
    std::sort(ordered.begin(), ordered.end());
    std::vector<PortHandle> handles;
    const auto deadline = std::chrono::steady_clock::now() + kDeviceLockWait;
    for (const std::filesystem::path& file : ordered) {
        while (true) {
            const PortLockAttempt attempt = LockPortFile(file);
            if (attempt.handle != kInvalidPortHandle) {
                handles.push_back(attempt.handle);
                break;
            }
            if (!attempt.held)
                break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ReleaseAll(handles);
                return nullptr;
            }
            std::this_thread::sleep_for(kDeviceLockPoll);
        }
    }
    // Only this thread adds its own keys, so the key is still not held.
    const std::lock_guard<std::mutex> guard(mutex_);
    held_[key] = Entry{std::move(handles), 1};
    return std::make_unique<Held>(*this, std::move(key));
}

void DeviceLocks::Release(const Key& key) {
    const std::lock_guard<std::mutex> guard(mutex_);
    const auto found = held_.find(key);
    if (found == held_.end() || --found->second.holders > 0)
        return;
    // Closing the handles releases the locks.
    ReleaseAll(found->second.handles);
    held_.erase(found);
}

}  // namespace lorvane::platform
