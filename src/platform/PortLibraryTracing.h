// SPDX-License-Identifier: Apache-2.0
// --trace FILE: the chosen backend with its port opener and its port library wrapped so that every
// call into the library is appended to FILE (core/trace/TracingPortLibrary.h), after a header that
// names the program's version, the platform and the loaded library's file name, size and SHA-256.
// Everything else passes through unchanged, so recording never changes what the program does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Backend.h"

namespace lorvane::platform {

// `backend` recording into `traceFile`, which is created when missing and otherwise appended to,
// never cut. Null with `failure` (a sentence for the user) when the file cannot be opened.
std::unique_ptr<Backend> TracedBackend(std::unique_ptr<Backend> backend,
                                       const std::filesystem::path& traceFile,
                                       std::string& failure);

// The platform a trace names: "linux-x86_64", "windows-x64", "windows-x86".
std::string TracePlatformName();

}  // namespace lorvane::platform
