// SPDX-License-Identifier: Apache-2.0
// Making and checking the program's own folders with lstat and mkdir (see OwnFolder.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/OwnFolder.h"

#include "core/form/Messages.h"

namespace lorvane::platform {

namespace {

constexpr mode_t kGroupOrOtherWrite = S_IWGRP | S_IWOTH;

// Why `level` may not stand in the program's own path; empty when it may. `belowOwn`: an earlier
// level is the user's own, so only the user may have made this one.
std::string RefusalOf(const std::filesystem::path& level, bool belowOwn, struct stat& status) {
    const std::string name = level.string();
    if (lstat(level.c_str(), &status) != 0)
        return MessageText(MessageId::FolderNotExamined, {name, std::strerror(errno)});
    if (S_ISLNK(status.st_mode)) {
        // Only root's links lead on: no other user can have changed where they point.
        if (status.st_uid != 0 || belowOwn)
            return MessageText(MessageId::FolderIsLink, {name});
        if (stat(level.c_str(), &status) != 0)
            return MessageText(MessageId::FolderNotExamined, {name, std::strerror(errno)});
    }
    if (!S_ISDIR(status.st_mode))
        return MessageText(MessageId::NotAFolder, {name});
    const uid_t user = geteuid();
    if (status.st_uid != user && (status.st_uid != 0 || belowOwn))
        return MessageText(MessageId::FolderOfAnotherUser, {name});
    // A folder everyone may write with the sticky bit (/tmp) is root's and lets no one move or
    // remove another's entries: the user's own folder below it stays the user's.
    const bool sharedSticky = status.st_uid == 0 && !belowOwn && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & kGroupOrOtherWrite) != 0 && !sharedSticky)
        return MessageText(MessageId::FolderWritableByOthers, {name});
    return {};
}

}  // namespace

bool MakeOwnFolder(const std::filesystem::path& folder, std::string& error) {
    if (!folder.is_absolute()) {
        error = MessageText(MessageId::FolderNotAbsolute, {folder.string()});
        return false;
    }
    std::filesystem::path level;
    bool belowOwn = false;
    for (const std::filesystem::path& part : folder.lexically_normal()) {
        level /= part;
        if (part.empty())
            continue;  // the empty last part of a path ending in a separator
        // mkdir makes a missing level and never follows a link standing in its place (EEXIST).
        if (mkdir(level.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            error = MessageText(MessageId::FolderNotMade, {level.string(), std::strerror(errno)});
            return false;
        }
        struct stat status {};
        if (const std::string refusal = RefusalOf(level, belowOwn, status); !refusal.empty()) {
            error = refusal;
            return false;
        }
        // Root's own levels are also the system's: for root, every level must be root's anyway.
        belowOwn = belowOwn || (status.st_uid == geteuid() && status.st_uid != 0);
    }
    return true;
}

}  // namespace lorvane::platform
