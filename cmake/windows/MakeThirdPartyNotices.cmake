# SPDX-License-Identifier: Apache-2.0
# Writes THIRD-PARTY-NOTICES.txt for the Windows package from what the linker really put into the
# programs. The Windows programs are linked statically, so the toolchain's runtime (the mingw-w64
# CRT and winpthreads, libstdc++, libgcc) travels inside them, and its licences ask for their
# notices to travel too.
#
# Each program's link map (-Wl,-Map) names every archive member and start-up object it took. Each
# such file outside this build tree is looked up with dpkg: the Debian package that installed it
# supplies the notice, its /usr/share/doc/<package>/copyright (a library built here from a Debian
# source package brings its package's notice, see built_library_notice), and every licence text of
# /usr/share/common-licenses that a notice refers to is added once at the end. A linked file that
# no package owns stops the build: its notice must be added before it can be shipped.
#
# cmake -DMAPS="a.map;b.map" -DBUILD_DIR=... -DOUTPUT=... -P MakeThirdPartyNotices.cmake
cmake_minimum_required(VERSION 3.25)

# The third-party files one link map names, as real paths, sorted and without duplicates.
function(linked_third_party_files map result)
    file(STRINGS "${map}" lines)
    set(files "")
    set(in_members FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^Archive member included")
            set(in_members TRUE)
            continue()
        endif()
        if(in_members AND line MATCHES "^(Discarded input sections|Memory Configuration)")
            set(in_members FALSE)
        endif()
        # "/path/libstdc++.a(string-inst.o)" starts a member's entry; its reason is indented.
        if(in_members AND line MATCHES "^(/[^(]+\\.a)\\(")
            list(APPEND files "${CMAKE_MATCH_1}")
        endif()
        # Start-up objects the driver adds (crt2.o, crtbegin.o, crtend.o) are loaded by name.
        if(line MATCHES "^LOAD (/.+\\.o)$")
            list(APPEND files "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(real "")
    foreach(file IN LISTS files)
        file(REAL_PATH "${file}" path)
        cmake_path(IS_PREFIX BUILD_DIR "${path}" NORMALIZE inside)
        if(NOT inside)
            list(APPEND real "${path}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES real)
    list(SORT real)
    set(${result} "${real}" PARENT_SCOPE)
endfunction()

set(all_files "")
foreach(map IN LISTS MAPS)
    if(NOT EXISTS "${map}")
        message(FATAL_ERROR "no link map ${map}")
    endif()
    linked_third_party_files("${map}" files)
    list(APPEND all_files ${files})
endforeach()
list(REMOVE_DUPLICATES all_files)
list(SORT all_files)

# A library built here from a Debian source package (scripts/build-windows-store-libraries.sh)
# sits in a folder whose `notices` file names its source package, with that package's notice in
# share/doc/<source>/copyright. Sets `source` and `notice_file`, or leaves them empty.
function(built_library_notice file)
    set(source "" PARENT_SCOPE)
    cmake_path(GET file PARENT_PATH folder)
    while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
        if(EXISTS "${folder}/notices")
            file(RELATIVE_PATH relative "${folder}" "${file}")
            file(STRINGS "${folder}/notices" entries)
            foreach(entry IN LISTS entries)
                if(entry MATCHES "^([^ ]+) ([^ ]+)$" AND CMAKE_MATCH_1 STREQUAL relative)
                    set(source "${CMAKE_MATCH_2}" PARENT_SCOPE)
                    set(notice_file "${folder}/share/doc/${CMAKE_MATCH_2}/copyright" PARENT_SCOPE)
                    file(STRINGS "${folder}/versions" versions)
                    list(GET versions 1 built)
                    string(REGEX MATCH "${CMAKE_MATCH_2}=[^ ]+" version "${built}")
                    string(REPLACE "=" " " version "${version}")
                    set(version "${version}" PARENT_SCOPE)
                endif()
            endforeach()
            return()
        endif()
        cmake_path(GET folder PARENT_PATH parent)
        if(parent STREQUAL folder)
            break()
        endif()
        set(folder "${parent}")
    endwhile()
endfunction()

# Group the files by the Debian package that installed them, or whose source built them.
set(packages "")
foreach(file IN LISTS all_files)
    built_library_notice("${file}")
    if(source)
        set(package "${source}")
        set(notice_of_${package} "${notice_file}")
        set(title_of_${package} "${version} (Debian source package, built for this program)")
    else()
        execute_process(COMMAND dpkg-query -S "${file}" OUTPUT_VARIABLE owner
            RESULT_VARIABLE status ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^:, ]+)(:[a-z0-9]+)?: ")
            message(FATAL_ERROR "The programs link ${file}, which no Debian package installed "
                "and no notices file names: add its licence notice before it is shipped.")
        endif()
        set(package "${CMAKE_MATCH_1}")
        set(notice_of_${package} "/usr/share/doc/${package}/copyright")
        execute_process(COMMAND dpkg-query -W -f=\${Version} "${package}"
            OUTPUT_VARIABLE version ERROR_QUIET)
        set(title_of_${package} "${package} ${version}")
    endif()
    list(APPEND packages "${package}")
    list(APPEND files_of_${package} "${file}")
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

set(rule "================================================================================")
string(CONCAT text
    "Third-party notices of Lorvane for Windows\n\n"
    "Lorvane itself is licensed under the Apache License, Version 2.0 (LICENSE.txt).\n"
    "The programs lorvane.exe and lorvane-cli.exe and the simulator ZQPORT.dll are linked\n"
    "statically with the following files of the toolchain that built them. Each section names\n"
    "the Debian package the files came from and gives that package's copyright and licence\n"
    "notice as the package states it. The licence texts the notices refer to follow at the end.\n")
set(referred "")
foreach(package IN LISTS packages)
    set(notice_file "${notice_of_${package}}")
    if(NOT EXISTS "${notice_file}")
        message(FATAL_ERROR "No licence notice for ${package} (${notice_file}), whose files the "
            "programs link.")
    endif()
    file(READ "${notice_file}" notice)
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" licences
        "${notice}")
    list(APPEND referred ${licences})
    string(APPEND text "\n${rule}\n${title_of_${package}}\n${rule}\n\nLinked files:\n")
    foreach(file IN LISTS files_of_${package})
        string(APPEND text "  ${file}\n")
    endforeach()
    string(APPEND text "\n${notice}")
endforeach()

# Each text once, however it was named (GPL is a link to GPL-3).
set(licence_files "")
foreach(licence IN LISTS referred)
    if(EXISTS "${licence}" AND NOT IS_DIRECTORY "${licence}")
        file(REAL_PATH "${licence}" real)
        list(APPEND licence_files "${real}")
    endif()
endforeach()
list(REMOVE_DUPLICATES licence_files)
list(SORT licence_files)
foreach(licence IN LISTS licence_files)
    file(READ "${licence}" licence_text)
    string(APPEND text "\n${rule}\n${licence}\n${rule}\n\n${licence_text}")
endforeach()

# Windows' own editors expect CR LF.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
