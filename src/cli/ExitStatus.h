// SPDX-License-Identifier: Apache-2.0
// The exit statuses of lorvane-cli, which scripts rely on.
#pragma once

namespace lorvane::cli {

enum class ExitStatus {
    // The command ended with its success message.
    Success = 0,
    // The command reported a failure; the message went to standard error.
    Failure = 1,
    // The command line (or a field value) cannot be used as given.
    UsageError = 2,
    // A production command's store failed or could not be opened.
    StoreFailed = 3,
};

constexpr int ExitCode(ExitStatus status) {
    return static_cast<int>(status);
}

}  // namespace lorvane::cli
