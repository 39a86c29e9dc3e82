# SPDX-License-Identifier: Apache-2.0
cmake_policy(SET CMP0057 NEW)
# Fails when a file of the core names a header in angle brackets that is not part of the C++
# standard library, or includes with quotes a header outside the core or of a higher layer.
# Project headers are included with quotes from src/ ("core/text/Latin1.h").
# Run as: cmake -DCORE_DIR=src/core "-DCORE_LAYERS=lowest;...;highest" -P CheckCoreIncludes.cmake
set(standard_headers
    algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
    climits clocale cmath compare concepts condition_variable cstdarg cstddef cstdint cstdio cstdlib
    cstring ctime cwchar deque exception expected filesystem format forward_list fstream functional
    initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory mutex
    new numeric optional ostream queue random ranges ratio regex set source_location span sstream
    stack stdexcept streambuf string string_view system_error thread tuple type_traits typeinfo
    unordered_map unordered_set utility variant vector version)

set(failures "")
foreach(layer IN LISTS CORE_LAYERS)
    list(FIND CORE_LAYERS ${layer} layer_rank)
    file(GLOB_RECURSE files "${CORE_DIR}/${layer}/*.h" "${CORE_DIR}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS lines)
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
                if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
                    string(APPEND failures "\n  ${file}: <${CMAKE_MATCH_1}> is not a standard C++ header")
                endif()
            elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"core/([^/\"]*)/[^\"]*\"")
                list(FIND CORE_LAYERS "${CMAKE_MATCH_1}" included_rank)
                if(included_rank EQUAL -1 OR included_rank GREATER layer_rank)
                    string(APPEND failures "\n  ${file}: includes core/${CMAKE_MATCH_1}, a higher layer than ${layer}")
                endif()
            else()
                string(APPEND failures "\n  ${file}: ${line} is outside the core")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "The core includes only standard C++ headers and its own lower layers:${failures}")
endif()
