// SPDX-License-Identifier: Apache-2.0
// A file stamp (FileStamp.h) from what GetFileAttributesExW tells of a file.
#pragma once

#include <windows.h>

#include "platform/FileStamp.h"

namespace lorvane::platform {

FileStamp FileStampOfAttributes(const WIN32_FILE_ATTRIBUTE_DATA& data);

}  // namespace lorvane::platform
