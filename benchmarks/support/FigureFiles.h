// SPDX-License-Identifier: Apache-2.0
// Files for the in-process figures: a scratch folder of the run's own, profile texts of a given
// size, and the floor operations that the figures are compared with (one read of a file, one
// atomic replacement of a small file).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lorvane::benchmarks {

// A new folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Lines "NoteNNNNNN=<text>" with CR LF ends in a section of that name, `bytes` long or a line more.
std::string FillerSection(std::string_view section, std::size_t bytes);

void WriteWholeFile(const std::filesystem::path& file, std::string_view content);

// The floors: the file read with one read into one buffer; a file replaced atomically and durably
// once (a temporary file written and flushed, renamed over it, the folder flushed), as the
// programs must replace a file.
std::string ReadFileOnce(const std::filesystem::path& file);
void ReplaceFileOnce(const std::filesystem::path& file, std::string_view content);

}  // namespace lorvane::benchmarks
