# SPDX-License-Identifier: Apache-2.0
# 64-bit Windows programs (for a 64-bit ZQPORT.dll).
set(LORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/MingwToolchain.cmake)
