// SPDX-License-Identifier: Apache-2.0
// Calls through CallEitherConvention into functions of both 32-bit calling conventions, each
// through a __stdcall pointer as the program holds the port library's functions: the arguments
// arrive in their order and the stack pointer is where it was, so that many calls in a row neither
// drift nor crash. This file is built optimised and without a frame pointer (see CMakeLists.txt),
// so that the caller relies on the stack pointer as an optimised program does. (On 64-bit Windows
// the call is direct and the two conventions are one.)
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/EitherConventionCall.h"

namespace lorvane {
namespace {

using StdcallWeigher = int(__stdcall*)(std::uint32_t, const std::uint8_t*, std::uint32_t,
                                       std::uint32_t*);

// Each argument weighted by its place, so that a swap or a shift shows.
__attribute__((noinline)) int __stdcall WeighStdcall(std::uint32_t first,
                                                     const std::uint8_t* second,
                                                     std::uint32_t third, std::uint32_t* fourth) {
    *fourth = first * 1000 + *second * 100 + third;
    return static_cast<int>(*fourth) + 1;
}

__attribute__((noinline)) int __cdecl WeighCdecl(std::uint32_t first, const std::uint8_t* second,
                                                 std::uint32_t third, std::uint32_t* fourth) {
    *fourth = first * 1000 + *second * 100 + third;
    return static_cast<int>(*fourth) + 2;
}

TEST(EitherConventionCall, CallsBothConventionsWithTheStackKept) {
    // Through volatile pointers: the compiler cannot see which function, or which convention,
    // it calls.
    StdcallWeigher volatile stdcallFunction = &WeighStdcall;
    StdcallWeigher volatile cdeclFunction = reinterpret_cast<StdcallWeigher>(&WeighCdecl);
    const std::uint8_t second = 7;
    std::uint32_t out = 0;
    // A stack pointer off by the 16 bytes of arguments after each call would be 16 MB off after
    // these calls: far past the stack's end.
    for (std::uint32_t i = 0; i < 1000000; ++i) {
        ASSERT_EQ(platform::CallEitherConvention(stdcallFunction, i % 9, &second, 5u, &out),
                  static_cast<int>((i % 9) * 1000 + 705 + 1));
        ASSERT_EQ(out, (i % 9) * 1000 + 705);
        ASSERT_EQ(platform::CallEitherConvention(cdeclFunction, 3u, &second, i % 7, &out),
                  static_cast<int>(3700 + i % 7 + 2));
    }
}

}  // namespace
}  // namespace lorvane
