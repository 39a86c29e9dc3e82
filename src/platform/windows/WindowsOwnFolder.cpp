// SPDX-License-Identifier: Apache-2.0
// The program's own folders on Windows (see OwnFolder.h): the missing levels are made.
#include <system_error>

#include "platform/OwnFolder.h"

#include "core/form/Messages.h"

namespace lorvane::platform {

bool MakeOwnFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = MessageText(MessageId::FolderNotMade, {folder.string(), failure.message()});
        return false;
    }
    return true;
}

}  // namespace lorvane::platform
