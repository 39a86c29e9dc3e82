// SPDX-License-Identifier: Apache-2.0
// lorvane-floor-cli read|write|save BENCH [FILE]
//
// The floor of a lorvane-cli command on a bench: the least a program must do for the same work,
// with no configuration logic. It lists the bench's device folders, reads each description once
// and opens and locks the first port it names (as identification opens one port a device), then
// reads the last device's memory file (read), or also reads FILE once when given and replaces the
// memory file durably with its own bytes (write), or also writes FILE durably with a .cfg-sized
// text (save). Durably: a temporary file
// written, flushed to the disk, renamed over the target and the folder flushed, as the programs
// must. Built with the same flags as the program it is compared with.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string ReadWhole(const std::string& file) {
    std::string content;
    const int handle = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return content;
    struct stat status {};
    if (fstat(handle, &status) == 0) {
        content.resize(static_cast<std::size_t>(status.st_size));
        const ssize_t read = ::read(handle, content.data(), content.size());
        content.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    }
    close(handle);
    return content;
}

// The value of the first "Name=" line after "[Port0]": the first port's file name.
std::string FirstPortName(std::string_view description) {
    const std::size_t section = description.find("[Port0]");
    if (section == std::string_view::npos)
        return {};
    const std::size_t key = description.find("Name=", section);
    if (key == std::string_view::npos)
        return {};
    const std::size_t begin = key + 5;
    const std::size_t end = description.find_first_of("\r\n", begin);
    return std::string(description.substr(begin, end - begin));
}

bool OpenAndLock(const std::string& file) {
    const int handle = open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (handle < 0)
        return false;
    const bool locked = flock(handle, LOCK_EX | LOCK_NB) == 0;
    close(handle);
    return locked;
}

bool FlushFolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool flushed = fsync(handle) == 0;
    return close(handle) == 0 && flushed;
}

bool ReplaceWhole(const std::string& file, std::string_view content) {
    const std::string temporary = file + ".tmp";
    const int handle = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle < 0)
        return false;
    const bool written =
        write(handle, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    const bool flushed = fsync(handle) == 0;
    return close(handle) == 0 && written && flushed &&
           rename(temporary.c_str(), file.c_str()) == 0 && FlushFolderOf(file);
}

}  // namespace

int main(int argc, char** argv) {
    const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
    const bool write = (argc == 3 || argc == 4) && std::strcmp(argv[1], "write") == 0;
    if (!save && !write && (argc != 3 || std::strcmp(argv[1], "read") != 0)) {
        std::fprintf(stderr, "usage: lorvane-floor-cli read|write|save BENCH [FILE]\n");
        return 2;
    }
    const std::string bench = argv[2];
    std::vector<std::string> devices;
    if (DIR* folder = opendir(bench.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] != '.' && entry->d_type == DT_DIR)
                devices.emplace_back(entry->d_name);
        }
        closedir(folder);
    }
    std::sort(devices.begin(), devices.end());

    std::string last;
    for (const std::string& device : devices) {
        const std::string folder = bench + "/" + device;
        const std::string port = FirstPortName(ReadWhole(folder + "/device.ini"));
        if (!port.empty() && OpenAndLock(folder + "/" + port))
            last = folder;
    }
    if (last.empty())
        return 1;
    const std::string memory = ReadWhole(last + "/memory.bin");
    if (write && argc == 4 && ReadWhole(argv[3]).empty())
        return 1;
    if (write && !ReplaceWhole(last + "/memory.bin", memory))
        return 1;
    // A full-layout .cfg is about 150 bytes.
    if (save && !ReplaceWhole(argv[3], std::string(150, 'x')))
        return 1;
    std::printf("%zu devices, %zu bytes\n", devices.size(), memory.size());
    return 0;
}
