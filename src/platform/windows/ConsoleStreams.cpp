// SPDX-License-Identifier: Apache-2.0
// Standard streams that a console shows right (see ConsoleStreams.h).
#include "platform/windows/ConsoleStreams.h"

#include <windows.h>

#include <iostream>

#include "platform/windows/WideText.h"

namespace lorvane::platform {

namespace {

bool IsContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The bytes of a character that starts with `lead`; 1 for a byte that starts none.
std::size_t CharacterLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool IsUsable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Writes all of `text` to `handle`: UTF-16 to a console, the bytes themselves to anything else.
// Output that cannot be written is dropped, as a closed standard stream drops it.
void WriteOut(HANDLE handle, std::string_view text) {
    if (!IsUsable(handle) || text.empty())
        return;
    if (IsConsole(handle)) {
        const std::wstring wide = WideFromUtf8(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return;
        text.remove_prefix(written);
    }
}

}  // namespace

std::size_t CompleteUtf8Length(std::string_view utf8) {
    // A character is at most four bytes: only the last three can be the start of a cut one.
    std::size_t start = utf8.size();
    for (std::size_t back = 0; back < 3 && start > 0; ++back) {
        const auto byte = static_cast<unsigned char>(utf8[start - 1]);
        if (!IsContinuationByte(byte)) {
            const std::size_t lead = start - 1;
            return lead + CharacterLength(byte) > utf8.size() ? lead : utf8.size();
        }
        --start;
    }
    return utf8.size();
}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type character) {
    if (!traits_type::eq_int_type(character, traits_type::eof()))
        pending_ += traits_type::to_char_type(character);
    return traits_type::not_eof(character);
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
}

int ConsoleStreamBuffer::sync() {
    const std::size_t complete = CompleteUtf8Length(pending_);
    WriteOut(static_cast<HANDLE>(handle_), std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    return 0;
}

void UseConsoleStreams() {
    // Never destroyed: the streams are flushed once more when the program ends, after every
    // static object of the program's own is gone.
    static auto* const output = new ConsoleStreamBuffer(GetStdHandle(STD_OUTPUT_HANDLE));
    static auto* const error = new ConsoleStreamBuffer(GetStdHandle(STD_ERROR_HANDLE));
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(output);
    std::cerr.rdbuf(error);
    // std::cerr flushes after every output operation; std::cout at std::endl, std::flush and the
    // end of the program (std::ios_base::Init's destructor flushes it).
    std::cerr.setf(std::ios_base::unitbuf);
}

void AttachToParentConsole() {
    // Redirected output is handed over by the parent as standard handles: keep it.
    if (IsUsable(GetStdHandle(STD_OUTPUT_HANDLE)) || IsUsable(GetStdHandle(STD_ERROR_HANDLE)))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // The console's output buffer, opened by its reserved name, for both streams.
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (!IsUsable(console))
        return;
    SetStdHandle(STD_OUTPUT_HANDLE, console);
    SetStdHandle(STD_ERROR_HANDLE, console);
}

}  // namespace lorvane::platform
