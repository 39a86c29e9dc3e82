# SPDX-License-Identifier: Apache-2.0
# Compiles FieldWidthCases.cpp once for each case: case 0 (accesses of the right width) must
# compile, and every other case must fail at the width check, named in the compiler's message, so
# that a case failing for another reason does not count.
# Run as: cmake -DCXX=c++ -DSOURCE_DIR=src -DCASES=FieldWidthCases.cpp -DLAST_CASE=5 -P CheckFieldWidths.cmake
set(failures "")
foreach(case RANGE ${LAST_CASE})
    execute_process(
        COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -DFIELD_WIDTH_CASE=${case} ${CASES}
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(case EQUAL 0)
        if(NOT result EQUAL 0)
            string(APPEND failures "\n  case 0 (right widths) does not compile:\n${errors}")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "\n  case ${case} compiles although its field has another width")
    elseif(NOT errors MATCHES "FieldIsNotOfTheAccessorsWidth")
        string(APPEND failures "\n  case ${case} fails, but not at the width check:\n${errors}")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "Field width check:${failures}")
endif()
