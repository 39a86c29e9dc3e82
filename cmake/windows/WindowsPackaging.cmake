# SPDX-License-Identifier: Apache-2.0
# The Windows package: one zip per architecture, made by CPack from the install rules
# (`cpack --preset windows-x64`, or windows-x86, after building), in the build folder's packages/:
#   lorvane-<version>-windows-<x64|x86>\
#       README-windows.txt            where the maker's ZQPORT.dll goes, how to start on the bench
#       bin\lorvane.exe               the desktop program, a native dialog
#       bin\lorvane-cli.exe           the command-line tool
#       bin\simulator\ZQPORT.dll      our simulator, in a folder of its own, which only the bench
#                                     loads, so it never shadows the maker's DLL beside the programs
#       share\lorvane\bench-template\ the bench every new bench is copied from
install(TARGETS lorvane-cli RUNTIME DESTINATION bin COMPONENT lorvane-cli)
install(TARGETS zqport RUNTIME DESTINATION bin/simulator COMPONENT lorvane-bench)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/README-windows.txt DESTINATION .
    COMPONENT lorvane-cli)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(LORVANE_WINDOWS_ARCHITECTURE x64)
else()
    set(LORVANE_WINDOWS_ARCHITECTURE x86)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VENDOR "The Lorvane developers")
set(CPACK_PACKAGE_FILE_NAME lorvane-${PROJECT_VERSION}-windows-${LORVANE_WINDOWS_ARCHITECTURE})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
include(CPack)
