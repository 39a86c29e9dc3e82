// SPDX-License-Identifier: Apache-2.0
// Device lock files over the exclusive opens of ExclusiveFile.h (see DeviceLockFiles.h).
#include "platform/DeviceLockFiles.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <thread>

#include "core/text/FormattedText.h"
#include "platform/ExclusiveFile.h"

namespace lorvane::platform {

namespace {

namespace fs = std::filesystem;

// Longer than one command of another program takes on a chip (a read and a verified write are
// well under a second); a command that waits longer fails with the busy message.
constexpr std::chrono::milliseconds kDeviceLockWait{5000};
constexpr std::chrono::milliseconds kDeviceLockPoll{10};
constexpr std::size_t kReadableNameCharacters = 80;

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// FNV-1a, 64 bits.
std::uint64_t NameHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The folder (this user's only) and the empty lock file in it; false when they cannot be made.
bool MakeLockFile(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return false;
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
    if (fs::exists(fs::symlink_status(file, error)))
        return true;
    // Opened for appending: a lock file another program made meanwhile is not emptied.
    return std::ofstream(file, std::ios::binary | std::ios::app).good();
}

}  // namespace

class DeviceLockFiles::Held : public DeviceLock {
  public:
    Held(DeviceLockFiles& owner, std::string deviceInstanceId)
        : owner_(owner), deviceInstanceId_(std::move(deviceInstanceId)) {}
    ~Held() override { owner_.Release(deviceInstanceId_); }

  private:
    DeviceLockFiles& owner_;
    std::string deviceInstanceId_;
};

DeviceLockFiles::DeviceLockFiles(fs::path folder) : folder_(std::move(folder)) {}

std::string DeviceLockFiles::LockFileName(std::string_view deviceInstanceId) {
    std::string name;
    for (const char c : deviceInstanceId.substr(0, kReadableNameCharacters))
        name += IsNameCharacter(c) ? c : '_';
    return name + FormattedText("-%016llx.lock",
                                static_cast<unsigned long long>(NameHash(deviceInstanceId)));
}

std::unique_ptr<DeviceLock> DeviceLockFiles::Lock(std::string_view deviceInstanceId) {
    const std::string id(deviceInstanceId);
    if (const auto found = held_.find(id); found != held_.end()) {
        ++found->second.holders;
        return std::make_unique<Held>(*this, id);
    }
    const fs::path file = folder_ / LockFileName(id);
    // As a rule the lock file is there from an earlier lock and free: one open takes it. The file
    // and its folder are made only when that fails.
    PortHandle handle = OpenFileExclusively(file);
    if (handle == kInvalidPortHandle) {
        if (!MakeLockFile(file))
            return nullptr;
        handle = OpenFileExclusively(file);
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeviceLockWait;
    while (handle == kInvalidPortHandle) {
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(kDeviceLockPoll);
        handle = OpenFileExclusively(file);
    }
    held_[id] = Entry{handle, 1};
    return std::make_unique<Held>(*this, id);
}

void DeviceLockFiles::Release(const std::string& deviceInstanceId) {
    const auto found = held_.find(deviceInstanceId);
    if (found == held_.end() || --found->second.holders > 0)
        return;
    // Closing the only handle releases the lock.
    CloseExclusiveFile(found->second.handle);
    held_.erase(found);
}

}  // namespace lorvane::platform
