// SPDX-License-Identifier: Apache-2.0
// The default store file.
#include "store/StoreLocation.h"

#include <filesystem>
#include <system_error>

#include "core/form/Messages.h"
#include "platform/OwnFolder.h"
#include "platform/UserDataFolder.h"

namespace lorvane::store {

namespace {

constexpr const char* kDefaultStoreFile = "production.db";

}  // namespace

std::optional<StoreAddress> ResolveStoreAddress(std::string_view given, bool mayCreate,
                                                std::string& error) {
    std::string text(given);
    if (text.empty()) {
        const std::optional<std::filesystem::path> folder = platform::UserProgramDataFolder();
        if (!folder) {
            error = MessageText(MessageId::StoreNoDefault);
            return std::nullopt;
        }
        // The program's own folder: made and checked so that no other user steers the store.
        if (mayCreate && !platform::MakeOwnFolder(*folder, error))
            return std::nullopt;
        text = (*folder / kDefaultStoreFile).string();
    }
    return ParseStoreAddress(text, error);
}

}  // namespace lorvane::store
