# SPDX-License-Identifier: Apache-2.0
# Installs the build into a fresh prefix and uses the installed tree as a user would: the installed
# lorvane-cli creates a bench from the installed template, and every installer stand-in of that
# bench's driver packages starts directly with "/s", as a generated package's installer is started.
# Run as: cmake -DBUILD_DIR=build -DWORK_DIR=scratch -P CheckInstalledTree.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(bench ${WORK_DIR}/bench)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing ${BUILD_DIR} into ${prefix} failed: ${result}")
endif()

execute_process(COMMAND ${prefix}/bin/lorvane-cli --bench ${bench} list
    OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed lorvane-cli failed on a new bench (${result}): ${errors}")
endif()

foreach(installer QX72SER/SETUP.EXE QX75SER/SETUP.EXE QXMULTI/QXQUIET.EXE)
    get_filename_component(package ${bench}/ZOQDRV/${installer} DIRECTORY)
    execute_process(COMMAND ${bench}/ZOQDRV/${installer} /s
        WORKING_DIRECTORY ${package} RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT EXISTS ${package}/installer.log)
        message(FATAL_ERROR "${installer} of the installed template cannot be started: ${result}")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
