# SPDX-License-Identifier: Apache-2.0
# Runs `lorvane --help` and `lorvane --version` and checks that each ends with status 0 and prints
# the usage or the version taken from the build.
# Run as: cmake -DPROGRAM=lorvane -DVERSION=1.1 -P CheckHelpWithoutDisplay.cmake
foreach(variable DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM)
    if(DEFINED ENV{${variable}})
        message(FATAL_ERROR "${variable} is set; this check runs without a display")
    endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --help
    OUTPUT_VARIABLE help ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT help MATCHES "Usage: .*lorvane \\[options\\]" OR
   NOT help MATCHES "--simulate" OR NOT help MATCHES "--bench <DIR>")
    message(FATAL_ERROR "lorvane --help ended with ${result}:\n${help}${errors}")
endif()

execute_process(COMMAND ${PROGRAM} --version
    OUTPUT_VARIABLE version ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version STREQUAL "Lorvane ${VERSION}\n${LICENCE_LINE}\n")
    message(FATAL_ERROR "lorvane --version ended with ${result}:\n${version}${errors}")
endif()
