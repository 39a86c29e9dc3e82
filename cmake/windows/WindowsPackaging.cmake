# SPDX-License-Identifier: Apache-2.0
# The Windows packages: one zip and one MSI per architecture, made by CPack from the install rules
# (`cpack --preset windows-x64`, or windows-x86, after building), in the build folder's packages/:
#   lorvane-<version>-windows-<x64|x86>\
#       README-windows.txt            where the maker's ZQPORT.dll goes, how to start on the bench
#       LICENSE.txt                   Lorvane's licence, the Apache License 2.0
#       THIRD-PARTY-NOTICES.txt       the notices of the toolchain's runtime linked into the
#                                     programs, made from their link maps (MakeThirdPartyNotices)
#       bin\lorvane.exe               the desktop program, a native dialog
#       bin\lorvane-cli.exe           the command-line tool
#       bin\simulator\ZQPORT.dll      our simulator, in a folder of its own, which only the bench
#                                     loads, so it never shadows the maker's DLL beside the programs
#       share\lorvane\bench-template\ the bench every new bench is copied from
install(TARGETS lorvane-cli RUNTIME DESTINATION bin COMPONENT lorvane-cli)
install(TARGETS zqport RUNTIME DESTINATION bin/simulator COMPONENT lorvane-bench)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README-windows.txt DESTINATION .
    COMPONENT lorvane-cli)

# Every shipped binary writes its link map, from which the notices of what it links are made.
set(LORVANE_SHIPPED_TARGETS lorvane lorvane-cli zqport)
set(LORVANE_LINK_MAPS "")
foreach(target IN LISTS LORVANE_SHIPPED_TARGETS)
    target_link_options(${target} PRIVATE "-Wl,-Map=$<TARGET_FILE:${target}>.map")
    list(APPEND LORVANE_LINK_MAPS "$<TARGET_FILE:${target}>.map")
endforeach()
set(LORVANE_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
add_custom_command(OUTPUT ${LORVANE_NOTICES}
    COMMAND ${CMAKE_COMMAND} "-DMAPS=${LORVANE_LINK_MAPS}" -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DOUTPUT=${LORVANE_NOTICES}
            -P ${CMAKE_CURRENT_LIST_DIR}/MakeThirdPartyNotices.cmake
    DEPENDS ${LORVANE_SHIPPED_TARGETS} ${CMAKE_CURRENT_LIST_DIR}/MakeThirdPartyNotices.cmake
    COMMENT "Writing the third-party notices of what the programs link"
    VERBATIM)
add_custom_target(lorvane_third_party_notices ALL DEPENDS ${LORVANE_NOTICES})
# LICENSE with the line ends Windows' own editors expect.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE LORVANE_LICENSE_TEXT)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/LICENSE.txt CONTENT "${LORVANE_LICENSE_TEXT}" @ONLY
    NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt ${LORVANE_NOTICES} DESTINATION .
    COMPONENT lorvane-cli)

# The MSI beside the zip (MakeMsi.cmake, after CPack has made the zip): its upgrade code and the
# Start-menu component's GUID stay the same for every version of one architecture.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(LORVANE_WINDOWS_ARCHITECTURE x64)
    set(CPACK_LORVANE_MSI_PLATFORM x64)
    set(CPACK_LORVANE_MSI_PROGRAM_FILES ProgramFiles64Folder)
    set(CPACK_LORVANE_MSI_UPGRADE_CODE D6405649-6832-41BC-9281-B989C01F92F0)
    set(CPACK_LORVANE_MSI_MENU_GUID 80D30932-8A37-4AC8-AD38-70CC823621CE)
else()
    set(LORVANE_WINDOWS_ARCHITECTURE x86)
    set(CPACK_LORVANE_MSI_PLATFORM x86)
    set(CPACK_LORVANE_MSI_PROGRAM_FILES ProgramFilesFolder)
    set(CPACK_LORVANE_MSI_UPGRADE_CODE 3689BABC-A0AF-4D46-B89E-B9D75A428F36)
    set(CPACK_LORVANE_MSI_MENU_GUID 44AF5083-9CC7-4E6B-88C2-C7285D30ABD4)
endif()
set(CPACK_LORVANE_WINDOWS_ARCHITECTURE ${LORVANE_WINDOWS_ARCHITECTURE})
set(CPACK_LORVANE_MSI_SOURCE ${PROJECT_SOURCE_DIR}/packaging/windows/lorvane.wxs.in)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/MakeMsi.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "The Lorvane developers")
set(CPACK_PACKAGE_FILE_NAME lorvane-${PROJECT_VERSION}-windows-${LORVANE_WINDOWS_ARCHITECTURE})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
include(CPack)
