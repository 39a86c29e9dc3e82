// The profile store over the real file system, with the C++ standard library only. A file is
// replaced by writing a temporary file in the same folder (so the rename stays on one file
// system), flushing and closing it, giving it the old file's permissions and renaming it over the
// old file: a crash leaves the old or the new file, never a mix.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "core/profile/ProfileFile.h"

namespace lorvane {
namespace {

namespace fs = std::filesystem;

// Tries this many random names before giving up on a folder full of leftovers.
constexpr int kTemporaryNameAttempts = 64;

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += "0123456789abcdef"[digit(generator)];
    return suffix;
}

// ".<name>.<random>.tmp": hidden, and beside the file it is built for.
std::string TemporaryName(const std::string& name) {
    std::string temporary(".");
    temporary.append(name).append(".").append(RandomSuffix()).append(".tmp");
    return temporary;
}

class RealProfileStore : public ProfileStore {
  public:
    std::optional<std::string> ReadFile(const fs::path& file) override {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in.bad())
            return std::nullopt;
        return std::move(bytes).str();
    }

    bool FileExists(const fs::path& file) override {
        std::error_code error;
        return fs::exists(fs::symlink_status(file, error));
    }

    bool ReplaceFile(const fs::path& file, std::string_view content) override {
        const std::optional<fs::path> temporary = CreateTemporaryFile(file);
        if (!temporary)
            return false;
        if (!WriteWhole(*temporary, content) || !MoveFileOver(*temporary, file)) {
            RemoveFile(*temporary);
            return false;
        }
        return true;
    }

    std::optional<fs::path> CreateTemporaryFile(const fs::path& beside) override {
        const fs::path folder = beside.parent_path();
        for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
            const fs::path candidate = folder / TemporaryName(beside.filename().string());
            // "x": created here and now, never an existing file of someone else's.
            errno = 0;
            if (std::FILE* created = std::fopen(candidate.c_str(), "wbx")) {
                if (std::fclose(created) == 0)
                    return candidate;
                RemoveFile(candidate);
                return std::nullopt;
            }
            if (errno != EEXIST)
                return std::nullopt;
        }
        return std::nullopt;
    }

    bool MoveFileOver(const fs::path& from, const fs::path& to) override {
        std::error_code error;
        const fs::file_status old = fs::status(to, error);
        if (fs::exists(old)) {
            fs::permissions(from, old.permissions(), fs::perm_options::replace, error);
            if (error)
                return false;
        }
        fs::rename(from, to, error);
        return !error;
    }

    bool RemoveFile(const fs::path& file) override {
        std::error_code error;
        return fs::remove(file, error);
    }

  private:
    static bool WriteWhole(const fs::path& file, std::string_view content) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out)
            return false;
        const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size();
        const bool flushed = std::fflush(out) == 0;
        const bool closed = std::fclose(out) == 0;
        return written && flushed && closed;
    }
};

}  // namespace

ProfileStore& RealFiles() {
    static RealProfileStore store;
    return store;
}

}  // namespace lorvane
