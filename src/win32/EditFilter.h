// SPDX-License-Identifier: Apache-2.0
// The characters each edit of the form takes (core/form/EditLimits.h): hexadecimal digits for the
// IDs and bcdDevice, decimal digits for the power, Latin-1 for the strings. EM_LIMITTEXT binds
// the number of characters; this filter refuses the others as they are typed or pasted. Texts the
// program puts in (WM_SETTEXT) pass unchecked.
#pragma once

#include <windows.h>

namespace lorvane::win32 {

// Limits and filters every edit of the form; once, from WM_INITDIALOG.
void LimitFormEdits(HWND dialog);

}  // namespace lorvane::win32
