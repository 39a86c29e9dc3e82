// SPDX-License-Identifier: Apache-2.0
// The Yes/No message box.
#include "win32/Win32QuestionAsker.h"

#include <windows.h>

#include "win32/WinText.h"

namespace lorvane::win32 {

bool Win32QuestionAsker::AskYesNo(std::string_view caption, std::string_view text) {
    // No owner window, as the question has always been asked; its lines are separated by CR LF.
    return MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void Win32QuestionAsker::Tell(std::string_view caption, std::string_view text) {
    // The texts' lines are separated by LF, which the message box breaks at as it does at CR LF.
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace lorvane::win32
