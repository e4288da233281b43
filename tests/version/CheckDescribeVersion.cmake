# The version that a build records, taken from a scratch checkout as it is edited: each tree
# that differs from the last says so with a version of its own, the same tree says the same
# version again, a tree outside a checkout says the project's version, and a layout's build
# adds its seed.
#
#   cmake -D SCRIPT=measure/DescribeVersion.cmake -D WORK=<scratch folder> -P CheckDescribeVersion.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tree")

function(git)
    execute_process(COMMAND git -c user.name=Varnel -c user.email=varnel@localhost ${ARGN}
                    WORKING_DIRECTORY "${WORK}/tree" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status)
        message(FATAL_ERROR "git ${ARGN} failed")
    endif()
endfunction()

# The version that a build of the tree as it now stands records; any further arguments go to
# the script (-D LAYOUT=7, say).
function(version_of result)
    # The scratch folder may lie inside the project's own checkout: git looks no higher.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_CEILING_DIRECTORIES=${WORK}
                            ${CMAKE_COMMAND} -D SOURCE_DIR=${WORK}/tree -D FALLBACK=0.1 ${ARGN}
                            -D OUTPUT=${WORK}/Version.cpp -P ${SCRIPT}
                    RESULT_VARIABLE status)
    if(status)
        message(FATAL_ERROR "the version script failed")
    endif()
    file(READ "${WORK}/Version.cpp" text)
    string(REGEX MATCH "VarnelVersionText\\[\\] = \"([^\"]*)\"" found "${text}")
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(expect_differ a b what)
    if("${a}" STREQUAL "${b}")
        message(FATAL_ERROR "${what}: both say ${a}")
    endif()
endfunction()

version_of(outside)
if(NOT outside STREQUAL "0.1")
    message(FATAL_ERROR "outside a checkout: ${outside}, not the project's version 0.1")
endif()
version_of(outsideEmptyLayout -D LAYOUT=)
if(NOT outsideEmptyLayout STREQUAL "0.1")
    message(FATAL_ERROR "outside a checkout with an empty layout: ${outsideEmptyLayout}, not 0.1")
endif()

git(init -q)
file(WRITE "${WORK}/tree/line.cpp" "int a = 1;\n")
git(add line.cpp)
git(commit -q -m first)
version_of(committed)
if(NOT committed MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "a clean tree: ${committed}, not its commit")
endif()

version_of(committedLayout -D LAYOUT=7)
if(NOT committedLayout STREQUAL "${committed}+layout.7")
    message(FATAL_ERROR "a clean tree in layout 7: ${committedLayout}, not ${committed}+layout.7")
endif()

file(WRITE "${WORK}/tree/line.cpp" "int a = 2;\n")
version_of(edited)
if(NOT edited MATCHES "^${committed}-dirty\\.[0-9a-f]+$")
    message(FATAL_ERROR "an edited tree: ${edited}, not ${committed}-dirty.HASH")
endif()
version_of(editedLayout -D LAYOUT=12)
if(NOT editedLayout STREQUAL "${edited}+layout.12")
    message(FATAL_ERROR "an edited tree in layout 12: ${editedLayout}, not ${edited}+layout.12")
endif()
version_of(again)
if(NOT again STREQUAL edited)
    message(FATAL_ERROR "the same tree twice: ${edited}, then ${again}")
endif()

file(WRITE "${WORK}/tree/line.cpp" "int a = 3;\n")
version_of(editedOtherwise)
expect_differ("${edited}" "${editedOtherwise}" "two edits of a file")

file(WRITE "${WORK}/tree/line.cpp" "int a = 1;\n")
file(WRITE "${WORK}/tree/new.cpp" "int b = 1;\n")
version_of(untracked)
expect_differ("${committed}" "${untracked}" "a new file that is not committed yet")
file(WRITE "${WORK}/tree/new.cpp" "int b = 2;\n")
version_of(untrackedOtherwise)
expect_differ("${untracked}" "${untrackedOtherwise}" "two contents of a new file")

file(REMOVE "${WORK}/tree/new.cpp")
version_of(reverted)
if(NOT reverted STREQUAL committed)
    message(FATAL_ERROR "the tree put back as it was committed: ${reverted}, not ${committed}")
endif()
file(REMOVE_RECURSE "${WORK}")
