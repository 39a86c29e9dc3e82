// SPDX-License-Identifier: Apache-2.0
// Text conversion between the core and the Win32 controls. The dialog uses the wide (W)
// functions throughout: the core's messages, panes, labels and tree texts are UTF-8 and need the
// whole of Unicode, and the form's edits hold Latin-1 texts, one byte per character, whose code
// units are the bytes' values. Nothing depends on the system's ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/form/Messages.h"
#include "platform/windows/WideText.h"

namespace lorvane::win32 {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

// Each byte becomes the code unit of the same value.
std::wstring WideFromLatin1(std::string_view latin1);
// Each code unit up to U+00FF becomes its byte; the edits accept no other (a unit beyond it that
// is there nonetheless becomes '?').
std::string Latin1FromWide(std::wstring_view wide);

// The message's text in the selected language, its placeholders unfilled.
inline std::wstring WideMessage(MessageId id) {
    return WideFromUtf8(MessageTemplate(id));
}

// The window's whole text.
std::wstring WindowText(HWND window);

}  // namespace lorvane::win32
