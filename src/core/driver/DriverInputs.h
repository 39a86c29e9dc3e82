// SPDX-License-Identifier: Apache-2.0
// The texts that driver generation takes from the device (the chip name) and from the form (the
// VID and PID texts), and the checks that keep them from adding lines or sections to an INF file
// or components to a path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/form/FormControls.h"

namespace lorvane {

// The first characters of the VID and PID edits, exactly as typed.
inline constexpr std::size_t kIdTextCharacters = 4;

struct IdTexts {
    std::string vid;
    std::string pid;
};

IdTexts ReadIdTexts(const FormControls& form);

// A text that goes into an INF line holds no control character (C0 codes and DEL), which would end
// the line and let the rest become lines or sections of their own, and none of ; % " = , [ ],
// which would make it a comment, a string key, a quoted text, a further value or a section header.
bool IsSafeInfText(std::string_view text);
// The chip name starts the device description line of the Strings section and the model lines.
bool IsSafeChipName(std::string_view chipName);
bool AreSafeIdTexts(const IdTexts& ids);

// The chip name prefix of a folder name: the characters before the first "/", at most 19, each
// character other than an ASCII letter, a digit, "-", "_" or "." replaced by "_", so that the
// prefix can never add a path component or hold a byte that file names show badly.
std::string FolderNamePrefix(std::string_view chipName);

}  // namespace lorvane
