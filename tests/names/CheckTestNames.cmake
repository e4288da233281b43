# Fails where a test's name holds a memory dump of its parameter, as GoogleTest prints a value
# that has no printer: such a name may hold an address, and then changes at every discovery.
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} -N
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctest -N failed with ${status}")
endif()
string(REGEX MATCHALL "[^\n]*-byte object <[^\n]*" dumps "${listed}")
if(dumps)
    list(JOIN dumps "\n" shown)
    message(FATAL_ERROR "test names that hold a memory dump (give their parameter a PrintTo or a name):\n${shown}")
endif()
