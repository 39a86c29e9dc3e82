// SPDX-License-Identifier: Apache-2.0
// Scratch folders, generated profile texts and the floor file operations, on POSIX calls directly:
// the floors do the least a program must do for the same result.
#include "support/FigureFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace lorvane::benchmarks {

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the six X characters in place with a suffix that makes the name unique, so
    // it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-benchmark-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch folder");
    // Set only once the folder exists: when the constructor throws, the destructor does not run
    // and nothing is removed.
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // Takes the error of remove_all, so that a failed removal does not throw out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string FillerSection(std::string_view section, std::size_t bytes) {
    std::string text = "[";
    text.append(section).append("]\r\n");
    text.reserve(bytes + 64);
    // Whole lines are added until the size is reached. With section "A" and 100 bytes, the 5-byte
    // header and two 58-byte lines give 121 bytes; a header that is long enough already stays
    // alone.
    for (unsigned line = 0; text.size() < bytes; ++line) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer,
                      "Note%06u=the quick brown fox jumps over the lazy dog %u\r\n", line, line);
        text += buffer;
    }
    return text;
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view content) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // fclose counts as part of the write, since buffered bytes may reach the file only there.
    if (out == nullptr || std::fwrite(content.data(), 1, content.size(), out) != content.size() ||
        std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFileOnce(const std::filesystem::path& file) {
    const int handle = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (handle < 0 || fstat(handle, &status) != 0)
        throw std::runtime_error("cannot read " + file.string());
    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    // The local variable hides the function's name, hence the "::". An empty file reads 0 bytes of
    // 0 and gives an empty string.
    const ssize_t read = ::read(handle, content.data(), content.size());
    close(handle);
    if (read != status.st_size)
        throw std::runtime_error("short read of " + file.string());
    return content;
}

void ReplaceFileOnce(const std::filesystem::path& file, std::string_view content) {
    std::string name = ".";
    name += file.filename().string();
    // In the target's own folder, because a rename replaces a file atomically only within one file
    // system.
    const std::filesystem::path temporary = file.parent_path() / name;
    const int handle = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = handle >= 0 && write(handle, content.data(), content.size()) ==
                                            static_cast<ssize_t>(content.size());
    const bool flushed = handle >= 0 && fsync(handle) == 0;
    // close stands before the two results, so the handle is closed even after a failed write or
    // flush.
    if (handle < 0 || close(handle) != 0 || !written || !flushed)
        throw std::runtime_error("cannot write " + temporary.string());
    // Only after the flush: renamed earlier, the file could be left with incomplete content by a
    // crash.
    std::filesystem::rename(temporary, file);
    const int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || fsync(folder) != 0 || close(folder) != 0)
        throw std::runtime_error("cannot flush the folder of " + file.string());
}

}  // namespace lorvane::benchmarks
