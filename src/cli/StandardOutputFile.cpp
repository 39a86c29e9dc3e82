// SPDX-License-Identifier: Apache-2.0
// The store in which "-" is standard output.
#include "cli/StandardOutputFile.h"

namespace lorvane::cli {

bool IsStandardOutput(const std::filesystem::path& file) {
    return file == "-";
}

FileReadResult StandardOutputFile::ReadFile(const std::filesystem::path& file, std::size_t maxBytes,
                                            std::size_t spareBytes) {
    if (!IsStandardOutput(file))
        return files_.ReadFile(file, maxBytes, spareBytes);
    // A command that writes its file in steps (the profile engine, a key a write) reads back what
    // it wrote so far.
    if (!written_)
        return {FileReadOutcome::Missing, {}};
    if (written_->size() > maxBytes)
        return {FileReadOutcome::TooLarge, {}};
    return {FileReadOutcome::Read, *written_};
}

bool StandardOutputFile::FileExists(const std::filesystem::path& file) {
    return IsStandardOutput(file) ? written_.has_value() : files_.FileExists(file);
}

FileReplaceOutcome StandardOutputFile::Replace(const std::filesystem::path& file,
                                               std::string_view content) {
    if (!IsStandardOutput(file))
        return files_.Replace(file, content);
    written_ = std::string(content);
    return FileReplaceOutcome::Replaced;
}

bool StandardOutputFile::WriteNewFile(const std::filesystem::path& file, std::string_view content) {
    if (!IsStandardOutput(file))
        return files_.WriteNewFile(file, content);
    if (written_)
        return false;
    written_ = std::string(content);
    return true;
}

}  // namespace lorvane::cli
