cmake_minimum_required(VERSION 3.25)

# Installs the build in BUILD_DIR into a fresh PREFIX and checks what a desktop's menu
# needs: the program, a desktop entry that desktop-file-validate passes without a word, the
# icon under the name that the entry gives, as a PNG of each size in its size's folder, and
# a manual page that lists every option.

include("${CMAKE_CURRENT_LIST_DIR}/InstallFresh.cmake")

set(entry "${PREFIX}/share/applications/varnel.desktop")
set(manual "${PREFIX}/share/man/man1/varnel.1")
foreach(file "${PREFIX}/bin/varnel" "${entry}" "${manual}")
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

# The manual page lists every option of the program's help.
file(READ "${manual}" page)
foreach(option help version bench formula png mesh runs warmup json chart ways pictures sweep compare)
    # The page writes each dash of an option as "\-".
    string(FIND "${page}" "\\-\\-${option}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the manual page lacks --${option}")
    endif()
endforeach()

# A PNG starts with its 8-byte signature and the IHDR chunk: width and height at bytes 16..23.
foreach(size 16 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/varnel.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "not installed: ${icon}")
    endif()
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 16 dimensions)
    math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" side "${side}")
    string(LENGTH "${side}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${zeros}${side}${zeros}${side}")
        message(FATAL_ERROR "the ${size} px icon is not a ${size} x ${size} PNG: ${header}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
