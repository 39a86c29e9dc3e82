// SPDX-License-Identifier: Apache-2.0
// lorvane-floor-cli list|read|write|save BENCH [FILE]
// lorvane-floor-cli driver BENCH PACKAGE FOLDER
//
// The floor of a lorvane-cli command on a bench: the work the command must do and nothing else,
// with no configuration logic of its own.
//   every command: the bench's own libzqport.so loaded once (found beside the program as
//     lorvane-cli finds it) and its seven functions resolved; the bench's device folders listed
//     and each description read once; for each device that the device table holds (32 ports, 16
//     devices) an open-file-description write lock on each of its port files, its first port
//     opened and locked, the chip identified (ZQPORT_GetChipProperty), the port and the locks
//     closed;
//   read, save: the last device locked for the rest of the run and one read session on it (open,
//     enter configuration mode, read the record, leave, close);
//   write: the same on device 0, then a write session with the record read and a read session
//     that reads it back and compares it; with FILE, FILE read once first (a .cfg to write);
//   save: then FILE replaced durably with a .cfg of the record (a temporary file written and
//     flushed, renamed over FILE, the folder flushed);
//   driver: the read, then a copy of the package folder PACKAGE (files only) built in FOLDER, named
//     after the process, as a driver package must be built so that a crash leaves it whole or
//     absent: a work folder, each .INF file read once and written once (the text the product
//     rewrites), every other file copied in the kernel (copy_file_range), each file's writing to
//     the disk started as it is written, then every file and the work folder flushed, the work
//     folder renamed to its final name, FOLDER flushed.
// Built with the same flags as the program it is compared with.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "zqport.h"

namespace {

constexpr std::size_t kPortListSize = 32;
constexpr std::size_t kDeviceTableSize = 16;
constexpr std::uint32_t kFullRecordSize = 120;
constexpr std::uint8_t kOctalChipType = 0xE1;

struct PortLibrary {
    decltype(&ZQPORT_GetChipProperty) getChipProperty;
    decltype(&ZQPORT_EnterConfigMode) enterConfigMode;
    decltype(&ZQPORT_ReadDevConfig) readDevConfig;
    decltype(&ZQPORT_WriteDevConfig) writeDevConfig;
    decltype(&QX78_ReadDevConfig) qx78ReadDevConfig;
    decltype(&QX78_WriteDevConfig) qx78WriteDevConfig;
    decltype(&ZQPORT_ExitConfigMode) exitConfigMode;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The simulator beside the program: <program folder>/../lib/lorvane/bench/libzqport.so.
bool LoadPortLibrary(PortLibrary& functions) {
    std::array<char, PATH_MAX> program{};
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size() - 1);
    if (length <= 0)
        return false;
    std::string file(program.data(), static_cast<std::size_t>(length));
    file.erase(file.rfind('/'));
    file += "/../lib/lorvane/bench/libzqport.so";
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    return library != nullptr &&
           Resolve(library, "ZQPORT_GetChipProperty", functions.getChipProperty) &&
           Resolve(library, "ZQPORT_EnterConfigMode", functions.enterConfigMode) &&
           Resolve(library, "ZQPORT_ReadDevConfig", functions.readDevConfig) &&
           Resolve(library, "ZQPORT_WriteDevConfig", functions.writeDevConfig) &&
           Resolve(library, "QX78_ReadDevConfig", functions.qx78ReadDevConfig) &&
           Resolve(library, "QX78_WriteDevConfig", functions.qx78WriteDevConfig) &&
           Resolve(library, "ZQPORT_ExitConfigMode", functions.exitConfigMode);
}

// One read of a regular file; `checkName` looks at the name first, as a file named by the user
// must be looked at before it is opened (an open of a serial device raises its modem lines).
bool ReadWhole(const std::string& file, std::string& content, bool checkName = false) {
    struct stat status {};
    if (checkName && (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)))
        return false;
    const int handle = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return false;
    bool read = false;
    if (fstat(handle, &status) == 0 && S_ISREG(status.st_mode)) {
        content.resize(static_cast<std::size_t>(status.st_size) + 1);
        const ssize_t got = ::read(handle, content.data(), content.size());
        read = got >= 0;
        content.resize(read ? static_cast<std::size_t>(got) : 0);
    }
    close(handle);
    return read;
}

// The values of every "Name=" line after a "[PortN]" header, in order: the device's ports.
std::vector<std::string> PortNames(std::string_view description) {
    std::vector<std::string> names;
    for (std::size_t section = description.find("[Port"); section != std::string_view::npos;
         section = description.find("[Port", section + 1)) {
        const std::size_t key = description.find("\nName=", section);
        if (key == std::string_view::npos)
            break;
        const std::size_t begin = key + 6;
        const std::size_t end = description.find_first_of("\r\n", begin);
        names.emplace_back(description.substr(begin, end - begin));
    }
    return names;
}

int OpenLocked(const std::string& file, int flags) {
    const int handle = open(file.c_str(), flags | O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (handle >= 0 && flock(handle, LOCK_EX | LOCK_NB) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

struct Device {
    std::string folder;
    std::string name;
    std::string port;
    std::vector<std::string> ports;
    std::array<std::uint8_t, ZQPORT_CHIP_PROPERTY_SIZE> chip{};
};

// The device's lock: a write lock of this open on each of its port files; empty when one is held.
std::vector<int> LockDevice(const Device& device) {
    std::vector<int> held;
    for (const std::string& port : device.ports) {
        const std::string file = device.folder + "/" + port;
        const int handle =
            open(file.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (handle >= 0 && fcntl(handle, F_OFD_SETLK, &whole) == 0) {
            held.push_back(handle);
            continue;
        }
        if (handle >= 0)
            close(handle);
        for (const int h : held)
            close(h);
        return {};
    }
    return held;
}

void Unlock(const std::vector<int>& held) {
    for (const int handle : held)
        close(handle);
}

// One configuration session on the device's port: `exchange` runs in configuration mode.
template <typename Exchange>
bool Session(const PortLibrary& library, const Device& device, Exchange exchange) {
    const int port = OpenLocked(device.folder + "/" + device.port, 0);
    if (port < 0)
        return false;
    library.enterConfigMode(port);
    const bool done = exchange(port);
    library.exitConfigMode(port);
    close(port);
    return done;
}

bool ReadRecord(const PortLibrary& library, Device& device, std::uint8_t* record) {
    return Session(library, device, [&](int port) {
        std::uint32_t length = kFullRecordSize;
        return device.chip[0] == kOctalChipType
                   ? library.qx78ReadDevConfig(port, device.chip.data(), &length, record) != 0
                   : library.readDevConfig(port, &length, record) != 0;
    });
}

bool WriteRecord(const PortLibrary& library, Device& device, const std::uint8_t* record) {
    return Session(library, device, [&](int port) {
        return device.chip[0] == kOctalChipType
                   ? library.qx78WriteDevConfig(port, device.chip.data(), kFullRecordSize,
                                                record) != 0
                   : library.writeDevConfig(port, kFullRecordSize, record) != 0;
    });
}

bool FlushFolder(const std::string& folder) {
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool flushed = fsync(handle) == 0;
    return close(handle) == 0 && flushed;
}

bool FlushFolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return FlushFolder(slash == std::string::npos ? "." : file.substr(0, slash));
}

bool ReplaceDurably(const std::string& file, std::string_view content) {
    const std::string temporary = file + ".floor.tmp";
    const int handle =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (handle < 0)
        return false;
    const bool written =
        write(handle, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    const bool flushed = fsync(handle) == 0;
    return close(handle) == 0 && written && flushed &&
           rename(temporary.c_str(), file.c_str()) == 0 && FlushFolderOf(file);
}

// A full-layout .cfg of the record: its MODULE section with the chip's name, the ids, power and
// attributes, and the three strings (as hex, the length of their text).
std::string ConfigText(const Device& device, const std::uint8_t* record) {
    std::string text = "[MODULE]\r\n";
    char line[512];
    std::snprintf(line, sizeof line,
                  "ChipType=%s\r\nVid=%02X%02X\r\nPid=%02X%02X\r\nBCD=%02X%02X\r\nPower=%u\r\n"
                  "Attributes=%02X\r\nCFG=%02X\r\n",
                  reinterpret_cast<const char*>(&device.chip[1]), record[5], record[4], record[7],
                  record[6], record[9], record[8], record[10] * 2u, record[11], record[12]);
    text += line;
    for (const char* key : {"SN=", "PROD=", "MAU="}) {
        text += key;
        for (std::size_t i = 0; i < 8; ++i) {
            std::snprintf(line, sizeof line, "%02X", record[40 + i]);
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

bool WriteAll(int handle, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(handle, content.data(), content.size());
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushFile(const std::string& file) {
    const int handle = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0)
        return false;
    const bool flushed = fsync(handle) == 0;
    return close(handle) == 0 && flushed;
}

// One file of the package into the work folder: an INF read and written, any other copied.
bool CopyPackageFile(const std::string& from, const std::string& to, bool isInf) {
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0)
        return false;
    bool copied = false;
    if (isInf) {
        std::string text;
        copied = ReadWhole(from, text) && WriteAll(out, text);
    } else if (const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC); in >= 0) {
        ssize_t got = 0;
        while ((got = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0)) > 0) {
        }
        copied = got == 0;
        close(in);
    }
    // As the product does: the writing starts now, the flushes before the rename wait for it.
    sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    return close(out) == 0 && copied;
}

bool BuildPackage(const std::string& package, const std::string& folder) {
    const std::string destination = folder + "/package-" + std::to_string(getpid());
    const std::string work = destination + ".work";
    if (mkdir(work.c_str(), 0755) != 0)
        return false;
    std::vector<std::string> files;
    bool filesOnly = true;  // a package with a subfolder is not built here
    if (DIR* listing = opendir(package.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (entry->d_type == DT_REG)
                files.emplace_back(entry->d_name);
            else if (entry->d_name[0] != '.')
                filesOnly = false;
        }
        closedir(listing);
    }
    if (!filesOnly || files.empty())
        return false;
    for (const std::string& name : files) {
        const bool isInf =
            name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".inf") == 0;
        if (!CopyPackageFile(package + "/" + name, work + "/" + name, isInf))
            return false;
    }
    for (const std::string& name : files) {
        if (!FlushFile(work + "/" + name))
            return false;
    }
    return FlushFolder(work) && rename(work.c_str(), destination.c_str()) == 0 &&
           FlushFolderOf(destination);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc >= 3 ? argv[1] : "";
    const bool list = command == "list" && argc == 3;
    const bool read = command == "read" && argc == 3;
    const bool write = command == "write" && (argc == 3 || argc == 4);
    const bool save = command == "save" && argc == 4;
    const bool driver = command == "driver" && argc == 5;
    if (!list && !read && !write && !save && !driver) {
        std::fprintf(stderr,
                     "usage: lorvane-floor-cli list|read|write|save BENCH [FILE]\n"
                     "       lorvane-floor-cli driver BENCH PACKAGE DESTINATION\n");
        return 2;
    }
    PortLibrary library{};
    if (!LoadPortLibrary(library))
        return 1;
    const std::string bench = argv[2];

    std::vector<std::string> names;
    if (DIR* folder = opendir(bench.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            if (entry->d_name[0] != '.' && entry->d_type == DT_DIR &&
                std::strcmp(entry->d_name, "ZOQDRV") != 0)
                names.emplace_back(entry->d_name);
        }
        closedir(folder);
    }
    std::sort(names.begin(), names.end());

    // Every description is read; the table keeps the devices of the first 32 ports.
    std::vector<Device> devices;
    std::size_t ports = 0;
    std::string description;
    for (const std::string& name : names) {
        const std::string folder = bench + "/" + name;
        if (!ReadWhole(folder + "/device.ini", description))
            continue;
        const std::vector<std::string> portNames = PortNames(description);
        if (!portNames.empty() && ports < kPortListSize && devices.size() < kDeviceTableSize)
            devices.push_back(Device{folder, name, portNames.front(), portNames, {}});
        ports += portNames.size();
    }
    for (Device& device : devices) {
        const std::vector<int> lock = LockDevice(device);
        const int port = lock.empty() ? -1 : OpenLocked(device.folder + "/" + device.port, 0);
        if (port >= 0) {
            library.getChipProperty(port, device.chip.data());
            close(port);
        }
        Unlock(lock);
        std::printf("%s %s\n", device.name.c_str(), reinterpret_cast<const char*>(&device.chip[1]));
    }
    if (list)
        return devices.empty() ? 1 : 0;
    if (devices.empty())
        return 1;

    Device& target = write ? devices.front() : devices.back();
    const std::vector<int> lock = LockDevice(target);
    std::array<std::uint8_t, kFullRecordSize> record{};
    if (lock.empty() || !ReadRecord(library, target, record.data()))
        return 1;
    std::string file;
    if (write && argc == 4 && !ReadWhole(argv[3], file, true))
        return 1;
    if (write) {
        std::array<std::uint8_t, kFullRecordSize> readBack{};
        if (!WriteRecord(library, target, record.data()) ||
            !ReadRecord(library, target, readBack.data()) || readBack != record)
            return 1;
    }
    if (save && !ReplaceDurably(argv[3], ConfigText(target, record.data())))
        return 1;
    if (driver && !BuildPackage(argv[3], argv[4]))
        return 1;
    std::printf("%zu devices, %s\n", devices.size(), target.name.c_str());
    Unlock(lock);
    return 0;
}
