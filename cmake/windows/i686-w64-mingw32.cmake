# SPDX-License-Identifier: Apache-2.0
# 32-bit Windows programs (for a 32-bit ZQPORT.dll: a program loads only a library of its own width).
set(LORVANE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
