cmake_minimum_required(VERSION 3.25)

# Installs the build in BUILD_DIR into a fresh PREFIX and builds the example drawer as a user
# would, against the installed header alone, found through the installed pkg-config file:
#   cc -shared -fPIC -O2 $(pkg-config --cflags varnel) -o libmine.so mine.c

include("${CMAKE_CURRENT_LIST_DIR}/InstallFresh.cmake")
foreach(file "${PREFIX}/include/varnel/line-drawer.h" "${PREFIX}/share/pkgconfig/varnel.pc")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

set(ENV{PKG_CONFIG_PATH} "${PREFIX}/share/pkgconfig")
execute_process(COMMAND pkg-config --cflags varnel RESULT_VARIABLE status OUTPUT_VARIABLE cflags
                ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^-I" "" included "${cflags}")
get_filename_component(included "${included}" REALPATH)
get_filename_component(expected "${PREFIX}/include" REALPATH)
if(status OR NOT included STREQUAL expected)
    message(FATAL_ERROR "pkg-config --cflags varnel: ${status} '${cflags}' ${err}")
endif()
# The example's own folder is not on the path: only the installed header can be found.
file(COPY "${EXAMPLE}" DESTINATION "${PREFIX}/work")
get_filename_component(source "${EXAMPLE}" NAME)
execute_process(COMMAND cc -std=c99 -pedantic -Wall -Wextra -Werror -shared -fPIC -O2 ${cflags}
                        -o "${PREFIX}/work/libmine.so" "${PREFIX}/work/${source}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status OR NOT EXISTS "${PREFIX}/work/libmine.so")
    message(FATAL_ERROR "cc: ${status}\n${out}${err}")
endif()

# And the installed program times it beside Scan Lines and AGG, drawing Scan Lines' pixels.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PREFIX}/bin/varnel" --bench --runs 3 --ways scan,agg,mine=./libmine.so
                WORKING_DIRECTORY "${PREFIX}/work"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "\nmine " row)
string(FIND "${out}" "mine: 33095 of Scan Lines' 33095 pixels, 0 extra, 0 missing" pixels)
if(status OR row EQUAL -1 OR pixels EQUAL -1)
    message(FATAL_ERROR "varnel --ways scan,agg,mine=./libmine.so: ${status}\n${out}${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
