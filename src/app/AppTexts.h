// The desktop program's own fixed texts (UTF-8) that more than one of its windows show.
#pragma once

namespace lorvane {

// Caption of the main dialog and of its message boxes.
inline constexpr const char* kProgramCaption = "Lorvane";
// The About item of the main dialog's context menu (command 16).
inline constexpr const char* kAboutMenuText = "关于 Lorvane(&A)...";

}  // namespace lorvane
