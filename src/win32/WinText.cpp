// SPDX-License-Identifier: Apache-2.0
// Latin-1 and UTF-16 conversions for the Win32 controls.
#include "win32/WinText.h"

namespace lorvane::win32 {

// Converts text between Latin-1 bytes and UTF-16 units and fetches a window's text, each into a
// new string.
std::wstring WideFromLatin1(std::string_view latin1) {
    std::wstring wide;
    wide.reserve(latin1.size());
    // Going through unsigned char stops bytes from 0x80 up being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char byte : latin1)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return wide;
}

std::string Latin1FromWide(std::wstring_view wide) {
    std::string latin1;
    latin1.reserve(wide.size());
    for (const wchar_t unit : wide)
        latin1.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    return latin1;
}

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // GetWindowTextW counts the terminating null in its limit but not in its result, so the extra
    // unit is cut off again below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

}  // namespace lorvane::win32
