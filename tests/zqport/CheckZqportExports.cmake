# SPDX-License-Identifier: Apache-2.0
# Fails unless the library's dynamic symbol table defines exactly the seven port-library functions.
# Run as: cmake -DNM=nm -DLIBRARY=libzqport.so -P CheckZqportExports.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${LIBRARY}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" symbols "${output}")
list(FILTER symbols EXCLUDE REGEX "^$")
list(SORT symbols)
set(expected QX78_ReadDevConfig QX78_WriteDevConfig ZQPORT_EnterConfigMode ZQPORT_ExitConfigMode
    ZQPORT_GetChipProperty ZQPORT_ReadDevConfig ZQPORT_WriteDevConfig)
if(NOT symbols STREQUAL expected)
    message(FATAL_ERROR "libzqport.so exports: ${symbols}\nexpected: ${expected}")
endif()
