// SPDX-License-Identifier: Apache-2.0
// A file stamp (FileStamp.h) from what stat or fstat tells of a file.
#pragma once

#include <sys/stat.h>

#include "platform/FileStamp.h"

namespace lorvane::platform {

FileStamp FileStampOfStatus(const struct stat& status);

}  // namespace lorvane::platform
