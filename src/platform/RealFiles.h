// SPDX-License-Identifier: Apache-2.0
// The profile store over the real file system, for every program and layer that reads or writes
// .cfg files, INF files and the bench's files. Each operating system's layer implements it.
#pragma once

#include "core/profile/ProfileStore.h"

namespace lorvane::platform {

ProfileStore& RealFiles();

}  // namespace lorvane::platform
