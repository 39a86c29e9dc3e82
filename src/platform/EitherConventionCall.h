// SPDX-License-Identifier: Apache-2.0
// Calls into the maker's 32-bit DLL that work whichever calling convention it was built with. A
// 32-bit DLL function is __stdcall (it removes its arguments from the stack itself, as Windows'
// own functions do) or __cdecl (the caller removes them, MSVC's default), and nothing in an
// exported plain name tells which. Called with the wrong one, every call would leave the stack
// pointer off by the arguments' size. The call goes through a small assembly routine instead that
// copies the arguments onto the stack, calls, and then sets the stack pointer back to where it was
// before, which is right for both. 64-bit Windows has one calling convention: the call is direct.
#pragma once

#include <bit>
#include <cstdint>

namespace lorvane::platform {

#if defined(_WIN32) && defined(__i386__)

extern "C" {
// Pushes `count` 32-bit words from `words` (the first argument first, as C lays them out), calls
// `function` and returns its 32-bit result, with the stack pointer restored after the call.
std::int32_t lorvane_CallRestoringStack(const void* function, const std::uint32_t* words,
                                        std::uint32_t count);
}

// `function(arguments...)` whether `function` is __stdcall or __cdecl; every argument is 32 bits
// (a pointer, a handle, a 32-bit number), as all of the port library's are.
template <typename Function, typename... Arguments>
int CallEitherConvention(Function function, Arguments... arguments) {
    static_assert(((sizeof(Arguments) == sizeof(std::uint32_t)) && ...));
    const std::uint32_t words[] = {std::bit_cast<std::uint32_t>(arguments)...};
    return lorvane_CallRestoringStack(reinterpret_cast<const void*>(function), words,
                                      sizeof...(Arguments));
}

#else

template <typename Function, typename... Arguments>
int CallEitherConvention(Function function, Arguments... arguments) {
    return function(arguments...);
}

#endif

}  // namespace lorvane::platform
