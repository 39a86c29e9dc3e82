// SPDX-License-Identifier: Apache-2.0
// The command line's answers to the window's questions.
#include "cli/CliServices.h"

#include "cli/StandardOutputFile.h"

#include <system_error>

namespace lorvane::cli {

CommandLineFileChooser::CommandLineFileChooser(std::optional<std::filesystem::path> saveFile,
                                               bool replaceExisting,
                                               std::optional<std::filesystem::path> openFile)
    : saveFile_(std::move(saveFile)),
      replaceExisting_(replaceExisting),
      openFile_(std::move(openFile)) {}

std::optional<std::filesystem::path> CommandLineFileChooser::ChooseSaveFile(
    std::string_view, std::string_view defaultExtension) {
    if (!saveFile_)
        return std::nullopt;
    std::filesystem::path file = *saveFile_;
    // "-" is standard output: no extension, nothing there to replace.
    if (IsStandardOutput(file)) {
        chosen_ = file;
        return file;
    }
    if (!file.has_extension()) {
        file += ".";
        file += defaultExtension;
    }
    // A symbolic link under the name, dangling or not, is an existing file: it would be replaced.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)) &&
        !replaceExisting_) {
        refused_ = file;
        return std::nullopt;
    }
    chosen_ = file;
    return file;
}

std::optional<std::filesystem::path> CommandLineFileChooser::ChooseOpenFile(std::string_view) {
    return openFile_;
}

bool CommandLineQuestions::AskYesNo(std::string_view, std::string_view) {
    return answerYes_;
}

std::optional<std::uint32_t> CommandLineDriverSystem::RunInstaller(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::filesystem::path& workingFolder) {
    installerRun_ = true;
    installerExitCode_ = platform_.RunInstaller(program, arguments, workingFolder);
    return installerExitCode_;
}

}  // namespace lorvane::cli
