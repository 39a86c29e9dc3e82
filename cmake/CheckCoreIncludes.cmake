cmake_policy(SET CMP0057 NEW)
# Fails when a file of the core names a header in angle brackets that is not part of the C++
# standard library. Project headers are included with quotes and resolve inside src/.
# Run as: cmake -DCORE_DIRS="dir;dir" -P CheckCoreIncludes.cmake
set(standard_headers
    algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes
    climits clocale cmath compare concepts condition_variable cstdarg cstddef cstdint cstdio cstdlib
    cstring ctime cwchar deque exception expected filesystem format forward_list fstream functional
    initializer_list iomanip ios iosfwd iostream istream iterator limits list locale map memory mutex
    new numeric optional ostream queue random ranges ratio regex set source_location span sstream
    stack stdexcept streambuf string string_view system_error thread tuple type_traits typeinfo
    unordered_map unordered_set utility variant vector version)

set(failures "")
foreach(dir IN LISTS CORE_DIRS)
    file(GLOB_RECURSE files "${dir}/*.h" "${dir}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
            if(NOT header IN_LIST standard_headers)
                string(APPEND failures "\n  ${file}: <${header}>")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "The core may include only standard C++ headers:${failures}")
endif()
