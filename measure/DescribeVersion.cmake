# Writes OUTPUT, the text that VarnelVersion() returns, with the version of the tree at SOURCE_DIR:
# what `git describe --always` says of its commit, and for a tree that differs from it
# "-dirty." and a hash of the difference (the changes to tracked files and the untracked files
# with their contents), so that two builds of different trees never record the same version.
# Outside a checkout, or without git, FALLBACK. A build in a layout of its own (LAYOUT, its
# seed) adds "+layout." and the seed, so that each layout of a tree says which it is. OUTPUT is
# written only when its text changes.
#
#   cmake -D SOURCE_DIR=... -D FALLBACK=0.1 [-D LAYOUT=7] -D OUTPUT=.../Version.cpp -P DescribeVersion.cmake

execute_process(COMMAND git describe --always
                WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(status OR described STREQUAL "")
    set(version "${FALLBACK}")
else()
    # What differs from the commit: the changes to tracked files (--binary writes a changed
    # binary file as text, so that the hash sees its bytes), and each file that git does not
    # track yet with a hash of its contents, which `git describe --dirty` alone would miss.
    execute_process(COMMAND git diff HEAD --binary
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE difference ERROR_QUIET)
    execute_process(COMMAND git ls-files --others --exclude-standard
                    WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE untracked OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" untracked "${untracked}")
    foreach(file IN LISTS untracked)
        if(EXISTS "${SOURCE_DIR}/${file}" AND NOT IS_DIRECTORY "${SOURCE_DIR}/${file}")
            file(SHA1 "${SOURCE_DIR}/${file}" contents)
            string(APPEND difference "\nuntracked ${file} ${contents}")
        endif()
    endforeach()
    if(difference STREQUAL "")
        set(version "${described}")
    else()
        string(SHA1 hash "${difference}")
        string(SUBSTRING "${hash}" 0 7 hash)
        set(version "${described}-dirty.${hash}")
    endif()
endif()

if(DEFINED LAYOUT AND NOT LAYOUT STREQUAL "")
    string(APPEND version "+layout.${LAYOUT}")
endif()

# Data alone: code that held the text would grow with it, and a longer version (a dirty tree's)
# would move every function after it, and with them the alignment of their loops, so that two
# builds of the same code would time differently.
set(text "// Made at build time by DescribeVersion.cmake; do not edit.\nnamespace varnel {\nextern const char VarnelVersionText[];\nconst char VarnelVersionText[] = \"${version}\";\n}\n")
set(old "")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
