cmake_minimum_required(VERSION 3.25)

# Installs the build in BUILD_DIR into a fresh PREFIX and checks what a desktop's menu
# needs: the program, a desktop entry that desktop-file-validate passes without a word, and
# a 128 x 128 PNG icon under the name that the entry gives.

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(entry "${PREFIX}/share/applications/varnel.desktop")
set(icon "${PREFIX}/share/icons/hicolor/128x128/apps/varnel.png")
foreach(file "${PREFIX}/bin/varnel" "${entry}" "${icon}")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

execute_process(COMMAND desktop-file-validate "${entry}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${status}\n${out}${err}")
endif()
file(STRINGS "${entry}" lines)
foreach(expected "Exec=varnel" "Icon=varnel")
    if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "the desktop entry lacks ${expected}")
    endif()
endforeach()

# A PNG starts with its 8-byte signature and the IHDR chunk: width and height at bytes 16..23.
file(READ "${icon}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000008000000080")
    message(FATAL_ERROR "the icon is not a 128 x 128 PNG: ${header}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
