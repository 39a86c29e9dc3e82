// SPDX-License-Identifier: Apache-2.0
// A bench for one test: a fresh copy of the repository's bench template in a temporary folder,
// removed again when the test ends. Also the little file and process helpers the bench tests share.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bench/BenchFolder.h"

namespace lorvane::testing {

class TemporaryBench {
  public:
    TemporaryBench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX");
        root_ = mkdtemp(pattern.data());
        folder_ = root_ / "bench";
        std::string error;
        prepared_ = platform::PrepareBench(folder_, error).has_value();
    }
    ~TemporaryBench() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TemporaryBench(const TemporaryBench&) = delete;
    TemporaryBench& operator=(const TemporaryBench&) = delete;

    // False when the template could not be copied; every test checks it first.
    bool Prepared() const { return prepared_; }
    // The temporary folder that holds the bench, for other files of the test.
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Device(const std::string& name) const { return folder_ / name; }

  private:
    std::filesystem::path root_;
    std::filesystem::path folder_;
    bool prepared_ = false;
};

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Another process holding `file` with an exclusive flock, as `flock FILE sleep 60` does, until
// Release or the end of the scope.
class PortHolder {
  public:
    explicit PortHolder(const std::filesystem::path& file) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            const int handle = open(file.c_str(), O_RDWR);
            char locked = (handle >= 0 && flock(handle, LOCK_EX) == 0) ? 1 : 0;
            (void)!write(ready[1], &locked, 1);
            pause();
            _exit(0);
        }
        char locked = 0;
        held_ = child_ > 0 && read(ready[0], &locked, 1) == 1 && locked == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~PortHolder() { Release(); }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    pid_t Pid() const { return child_; }
    bool Held() const { return held_; }
    void Release() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

  private:
    pid_t child_ = -1;
    bool held_ = false;
};

}  // namespace lorvane::testing
