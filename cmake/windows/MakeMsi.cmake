# SPDX-License-Identifier: Apache-2.0
# CPack's post-build script for the Windows zip: the MSI of the same files beside it. The zip is
# unpacked, wixl-heat lists its tree as components, and wixl builds
# packages/lorvane-<version>-windows-<x64|x86>.msi from packaging/windows/lorvane.wxs.in.
# Needs wixl and wixl-heat (Debian's wixl package, from msitools).
find_program(WIXL wixl REQUIRED)
find_program(WIXL_HEAT wixl-heat REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.zip$")
        continue()
    endif()
    get_filename_component(folder "${package}" DIRECTORY)
    string(REGEX REPLACE "\\.zip$" "" name "${package}")
    get_filename_component(name "${name}" NAME)
    set(work "${folder}/msi-${name}")
    file(REMOVE_RECURSE "${work}")
    file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${work}")
    # The unpacked folder is the installation folder, Program Files\Lorvane.
    file(RENAME "${work}/${name}" "${work}/Lorvane")

    file(GLOB_RECURSE files RELATIVE "${work}" "${work}/Lorvane/*")
    list(SORT files)
    list(TRANSFORM files PREPEND "${work}/")
    string(REPLACE ";" "\n" file_list "${files}")
    file(WRITE "${work}/files.txt" "${file_list}\n")
    set(heat_options --directory-ref "${CPACK_LORVANE_MSI_PROGRAM_FILES}" --component-group Tree
        --var var.SourceDir -p "${work}/")
    if(CPACK_LORVANE_MSI_PLATFORM STREQUAL "x64")
        list(APPEND heat_options --win64)
        set(win64 yes)
    else()
        set(win64 no)
    endif()
    execute_process(COMMAND "${WIXL_HEAT}" ${heat_options}
        INPUT_FILE "${work}/files.txt" OUTPUT_FILE "${work}/tree.wxs" COMMAND_ERROR_IS_FATAL ANY)
    # wixl-heat writes names as they are: a "&" (the maker's "WIN 10&11&2016&2019" folder) must
    # become the XML entity.
    file(READ "${work}/tree.wxs" tree_xml)
    string(REPLACE "&" "&amp;" tree_xml "${tree_xml}")
    # The folder the Start-menu entries point into is known by its id.
    string(REGEX REPLACE "<Directory Id=\"[A-Za-z0-9_]+\" Name=\"Lorvane\">"
        "<Directory Id=\"INSTALLDIR\" Name=\"Lorvane\">" tree_xml "${tree_xml}")
    file(WRITE "${work}/tree.wxs" "${tree_xml}")

    configure_file("${CPACK_LORVANE_MSI_SOURCE}" "${work}/lorvane.wxs" @ONLY)
    execute_process(
        COMMAND "${WIXL}" -a "${CPACK_LORVANE_MSI_PLATFORM}" -D "SourceDir=." -D "Win64=${win64}"
                -o "${CPACK_PACKAGE_DIRECTORY}/${name}.msi" lorvane.wxs tree.wxs
        WORKING_DIRECTORY "${work}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}")
    message(STATUS "MSI: ${CPACK_PACKAGE_DIRECTORY}/${name}.msi")
endforeach()
