// The desktop program's own fixed texts (UTF-8) that more than one of its windows show.
#pragma once

namespace lorvane {

// Caption of the main dialog and of its message boxes, the same in every language.
inline constexpr const char* kProgramCaption = "Lorvane";

}  // namespace lorvane
