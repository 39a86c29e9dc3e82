// SPDX-License-Identifier: Apache-2.0
// The form edits' typing limits and character filter, as a subclass of each edit.
#include "win32/EditFilter.h"

#include <commctrl.h>

#include <string>

#include "core/form/EditLimits.h"

namespace lorvane::win32 {

namespace {

constexpr UINT_PTR kEditFilterId = 1;

bool Takes(EditCharacters characters, wchar_t unit) {
    // A surrogate is half of a character beyond U+FFFF, which no edit takes.
    return !IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(unit) &&
           EditTakes(characters, static_cast<char32_t>(unit));
}

// The clipboard's text without the characters the edit refuses.
std::wstring PastableText(HWND edit, EditCharacters characters) {
    std::wstring text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(edit))
        return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            for (const wchar_t* unit = units; *unit != L'\0'; ++unit) {
                if (Takes(characters, *unit))
                    text.push_back(*unit);
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

LRESULT CALLBACK FilterEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                            UINT_PTR /*subclassId*/, DWORD_PTR reference) {
    const auto characters = static_cast<EditCharacters>(reference);
    switch (message) {
        case WM_CHAR:
            // Control characters (backspace, Ctrl+C, Ctrl+V, ...) are the edit's own keys.
            if (wParam >= 0x20 && !Takes(characters, static_cast<wchar_t>(wParam)))
                return 0;
            break;
        case WM_PASTE: {
            // Replacing the selection keeps EM_LIMITTEXT: a longer text is cut to the limit.
            const std::wstring text = PastableText(edit, characters);
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
            return 0;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, FilterEdit, kEditFilterId);
            break;
        default:
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

void LimitFormEdits(HWND dialog) {
    for (const EditLimit& limit : kEditLimits) {
        const HWND edit = GetDlgItem(dialog, limit.id);
        SendMessageW(edit, EM_LIMITTEXT, limit.maxCharacters, 0);
        SetWindowSubclass(edit, FilterEdit, kEditFilterId,
                          static_cast<DWORD_PTR>(limit.characters));
    }
}

}  // namespace lorvane::win32
