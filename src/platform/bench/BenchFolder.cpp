// SPDX-License-Identifier: Apache-2.0
// The default bench folder, the template's place and the bench's creation from it.
#include "platform/bench/BenchFolder.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "core/form/Messages.h"
#include "platform/OwnFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"
#include "platform/bench/BenchLayout.h"

namespace lorvane::platform {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error);
}

}  // namespace

std::optional<fs::path> DefaultBenchFolder() {
    const std::optional<fs::path> programData = UserProgramDataFolder();
    if (!programData)
        return std::nullopt;
    return *programData / "bench";
}

std::optional<fs::path> FindBenchTemplate() {
    if (const auto programFolder = RunningProgramFolder()) {
        const fs::path installed = *programFolder / ".." / "share" / "lorvane" / "bench-template";
        if (IsFolder(installed))
            return installed.lexically_normal();
    }
    const fs::path source = LORVANE_BENCH_TEMPLATE_SOURCE;
    if (IsFolder(source))
        return source;
    return std::nullopt;
}

fs::path WorkPathBeside(const fs::path& target) {
    // Built by appending: GCC 12's release build misreports a chain of string additions.
    std::string name(1, bench::kHiddenPrefix);
    name += target.filename().string();
    name += ".work-";
    name += std::to_string(getpid());
    return target.parent_path() / name;
}

std::optional<fs::path> CopyBeside(const fs::path& from, const fs::path& target) {
    const fs::path work = WorkPathBeside(target);
    std::error_code error;
    fs::remove_all(work, error);
    fs::copy(from, work, fs::copy_options::recursive, error);
    if (error) {
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return std::nullopt;
    }
    return work;
}

std::optional<fs::path> PrepareBench(const fs::path& requested, std::string& error) {
    const bool isDefault = requested.empty();
    const std::optional<fs::path> folder = isDefault ? DefaultBenchFolder() : requested;
    if (!folder) {
        error = MessageText(MessageId::BenchNoDefault);
        return std::nullopt;
    }
    // The default bench and the folders above it are the program's own: made and checked so that
    // no other user's link or folder takes its place. A bench the user names is used as it is.
    if (isDefault) {
        std::string refusal;
        if (!MakeOwnFolder(folder->parent_path(), refusal)) {
            error = MessageText(MessageId::DefaultBenchUnusable, {refusal});
            return std::nullopt;
        }
    }
    std::error_code failure;
    if (fs::symlink_status(*folder, failure).type() != fs::file_type::not_found) {
        std::string refusal;
        if (isDefault && !MakeOwnFolder(*folder, refusal)) {
            error = MessageText(MessageId::DefaultBenchUnusable, {refusal});
            return std::nullopt;
        }
        if (IsFolder(*folder))
            return folder;
        error = MessageText(MessageId::NotAFolder, {folder->string()});
        return std::nullopt;
    }

    error = MessageText(MessageId::BenchNotCreated, {folder->string()});
    const auto templateFolder = FindBenchTemplate();
    if (!templateFolder)
        return std::nullopt;
    fs::path target = fs::absolute(*folder, failure).lexically_normal();
    if (failure)
        return std::nullopt;
    if (target.filename().empty())
        target = target.parent_path();  // "bench/" names the folder "bench"
    fs::create_directories(target.parent_path(), failure);
    const auto work = CopyBeside(*templateFolder, target);
    if (!work)
        return std::nullopt;
    fs::rename(*work, target, failure);
    if (failure) {
        // Another program may have created the bench meanwhile: theirs stands, ours goes.
        std::error_code ignored;
        fs::remove_all(*work, ignored);
        if (!IsFolder(target))
            return std::nullopt;
    }
    error.clear();
    return target;
}

}  // namespace lorvane::platform
