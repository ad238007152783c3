# Checks that a command-line program loads no window library: `ldd PROGRAM` must name neither
# Qt Widgets nor Qt Gui, so the tool runs on a server without any of the desktop's libraries.
# Usage: cmake -DPROGRAM=<path> -P NoWindowLibraries.cmake
execute_process(COMMAND ldd ${PROGRAM}
    OUTPUT_VARIABLE libraries ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed: ${problem}")
endif()
if(NOT libraries MATCHES "libQt6Core")
    message(FATAL_ERROR "ldd ${PROGRAM} names no Qt library at all; is this the program?\n${libraries}")
endif()
string(REGEX MATCHALL "libQt6(Widgets|Gui)[^ \t\n]*" windows "${libraries}")
if(windows)
    message(FATAL_ERROR "${PROGRAM} loads window libraries: ${windows}")
endif()
